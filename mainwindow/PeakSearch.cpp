#include "mainwindow/PeakSearch.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any waterfall, small enough that sums of three never overflow.
constexpr int64_t kReach = int64_t(1) << 42;

int64_t Held(int64_t v) { return std::clamp(v, -kReach, kReach); }

} // namespace

BinWindow MakeBinWindow(double widthHz, double resolutionHz, int64_t displayWidth, double frequencyKHz,
                        double channelKHz)
{
    BinWindow w;
    if (!(resolutionHz > 0))
        return w;
    w.centre = Held(ToInt64(double(displayWidth) / 2 + (frequencyKHz - channelKHz) * 1000 / resolutionHz));
    // Halves of the whole count, each truncated toward zero: -1 still gives the centre value,
    // -2 and below run backwards and so hold nothing.
    const double n = double(Held(ToInt64(widthHz / resolutionHz)));
    w.first = ToInt64(-n / 2);
    w.last = ToInt64(n / 2);
    return w;
}

WidthBins MakeWidthBins(double widthHz, double resolutionHz)
{
    return {ToInt64(widthHz / resolutionHz), MakeBinWindow(widthHz, resolutionHz, 0, 0, 0)};
}

QString WidthBins::Label() const
{
    return QStringLiteral("Hz, bins ") + QString::number(window.first) + QStringLiteral(" to ")
           + QString::number(window.last);
}

double LinePeak(const WaterfallLevels& levels, int64_t line, const BinWindow& window)
{
    double peak = -999;
    if (window.Empty() || levels.Values() < 1)
        return peak;
    const int64_t base = Held(line) * levels.Width() + Held(window.centre);
    // Positions beyond either end read the end value, so the clamped range holds every value seen.
    const int64_t last = levels.Values() - 1;
    const int64_t from = std::clamp<int64_t>(base + Held(window.first), 0, last);
    const int64_t to = std::clamp<int64_t>(base + Held(window.last), 0, last);
    for (int64_t p = from; p <= to; ++p)
        peak = std::max(peak, levels.ValueAt(p) / 128.0);
    return peak;
}

LinePeakScan::LinePeakScan(const WaterfallLevels& levels, const BinWindow& window)
    : levels_(levels), centre_(Held(window.centre)), first_(Held(window.first)), last_(Held(window.last))
{
    const int64_t width = levels.Width();
    // Up to two lines' worth of values per line is read directly; wider windows take whole
    // rows from the sliding maximum and read only their two part rows.
    wide_ = width > 0 && levels.Values() > 0 && last_ - first_ + 1 > 2 * width;
    if (!wide_)
        return;
    const int64_t values = levels.Values();
    rowMax_.reserve(size_t((values + width - 1) / width));
    for (int64_t start = 0; start < values; start += width) {
        int16_t m = levels.ValueAt(start);
        for (int64_t p = start + 1; p < std::min(start + width, values); ++p)
            m = std::max(m, levels.ValueAt(p));
        rowMax_.push_back(m);
    }
}

double LinePeakScan::Next()
{
    const int64_t line = line_++;
    if (first_ > last_ || levels_.Values() < 1)
        return -999;
    const int64_t base = Held(line) * levels_.Width() + centre_;
    const int64_t last = levels_.Values() - 1;
    const int64_t from = std::clamp<int64_t>(base + first_, 0, last);
    const int64_t to = std::clamp<int64_t>(base + last_, 0, last);
    if (!wide_ || to - from + 1 <= 2 * levels_.Width())
        return PeakOver(from, to);
    return WideWindowPeak(from, to);
}

double LinePeakScan::PeakOver(int64_t from, int64_t to) const
{
    double peak = -999;
    for (int64_t p = from; p <= to; ++p)
        peak = std::max(peak, levels_.ValueAt(p) / 128.0);
    return peak;
}

double LinePeakScan::WideWindowPeak(int64_t from, int64_t to)
{
    // Rows firstRow..lastRow lie wholly inside from..to; the window's length makes that at
    // least one. The part rows on either side are read directly.
    const int64_t width = levels_.Width();
    const int64_t rows = int64_t(rowMax_.size());
    const int64_t firstRow = (from + width - 1) / width;
    const int64_t lastRow = to == levels_.Values() - 1 ? rows - 1 : (to + 1) / width - 1;
    // Windows only move forward, so rows enter at the back and leave at the front once.
    for (; nextRow_ <= lastRow; ++nextRow_) {
        while (!rows_.empty() && rowMax_[size_t(rows_.back())] <= rowMax_[size_t(nextRow_)])
            rows_.pop_back();
        rows_.push_back(nextRow_);
    }
    while (!rows_.empty() && rows_.front() < firstRow)
        rows_.pop_front();
    double peak = rows_.empty() ? -999 : rowMax_[size_t(rows_.front())] / 128.0;
    peak = std::max(peak, PeakOver(from, firstRow * width - 1));
    return std::max(peak, PeakOver((lastRow + 1) * width, to));
}

std::vector<double> PerLinePeaks(const WaterfallLevels& levels, const BinWindow& window)
{
    std::vector<double> peaks;
    peaks.reserve(size_t(levels.Lines()));
    LinePeakScan scan(levels, window);
    for (int64_t line = 0; line < levels.Lines(); ++line)
        peaks.push_back(scan.Next());
    return peaks;
}
