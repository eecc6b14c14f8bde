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
    const double n = widthHz / resolutionHz;
    w.centre = Held(ToInt64(double(displayWidth) / 2 + (frequencyKHz - channelKHz) * 1000 / resolutionHz));
    if (std::isnan(n) || n < 0)
        return w;
    w.first = Held(ToInt64(-n / 2));
    w.last = Held(ToInt64(std::floor(n / 2)));
    return w;
}

double LinePeak(const WaterfallLevels& levels, int64_t line, const BinWindow& window)
{
    double peak = -999;
    if (window.Empty() || levels.Values() < 1)
        return peak;
    const int64_t base = Held(line) * levels.Width() + window.centre;
    // Positions beyond either end read the end value, so the clamped range holds every value seen.
    const int64_t last = levels.Values() - 1;
    const int64_t from = std::clamp<int64_t>(base + window.first, 0, last);
    const int64_t to = std::clamp<int64_t>(base + window.last, 0, last);
    for (int64_t p = from; p <= to; ++p)
        peak = std::max(peak, levels.ValueAt(p) / 128.0);
    return peak;
}

std::vector<double> PerLinePeaks(const WaterfallLevels& levels, const BinWindow& window)
{
    std::vector<double> peaks;
    peaks.reserve(size_t(levels.Lines()));
    for (int64_t line = 0; line < levels.Lines(); ++line)
        peaks.push_back(LinePeak(levels, line, window));
    return peaks;
}
