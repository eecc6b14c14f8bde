/*
 * Turns a pointer position into the read-out's parts: an offset in Hz, rounded to tenths, and from
 * that the frequency. It also finds the line value index and builds the time and level texts,
 * which ReadoutText joins four blanks apart.
 */
#include "mainwindow/CursorReadout.h"

#include "mainwindow/TimeMarks.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kGap = QStringLiteral("    ");
}

double PointerOffsetHz(int64_t column, int64_t extent, double freqWidthHz, bool rotated)
{
    if (extent < 1)
        return 0;
    const double e = double(extent);
    const double c = double(column);
    // Extent 1000, column 750 and 50 Hz give (750 - 500) / 1000 * 50 = 12.5 Hz. Rotated, the same
    // pointer gives -12.5 Hz.
    return (rotated ? (e / 2 - c) : (c - e / 2)) / e * freqWidthHz;
}

RoundedOffset RoundOffset(double offsetHz)
{
    if (!std::isfinite(offsetHz))
        return {};
    const double whole = std::floor(offsetHz);
    // Flooring keeps tenths non-negative for negative offsets: -3.26 gives whole -4, and 0.74 * 10
    // + 0.5 floors to 7, so -3.3. 2.97 gives tenths 10, which the carry below turns into 3.0.
    RoundedOffset r{ToInt64(whole), ToInt64(std::floor((offsetHz - whole) * 10 + 0.5))};
    if (r.tenths >= 10) {
        r.whole += 1;
        r.tenths = 0;
    }
    return r;
}

double PointerFrequencyKHz(const RoundedOffset& offset, double channelKHz)
{
    return double(offset.tenths) / 10000 + (double(offset.whole) / 1000 + channelKHz);
}

int64_t PointerValueIndex(int64_t column, int64_t extent, int64_t displayWidth, bool rotated)
{
    if (extent < 1 || displayWidth < 1)
        return 0;
    // The column is scaled from canvas pixels to line values. Column 300 of 600 with 1024 values
    // gives 512, and 511 when rotated.
    const int64_t across = ToInt64(double(column) * double(displayWidth) / double(extent));
    const int64_t p = rotated ? displayWidth - 1 - across : across;
    return std::clamp<int64_t>(p, 0, displayWidth - 1);
}

QString ReadoutFrequencyText(const RoundedOffset& offset, double channelKHz, QChar decimalMark)
{
    // The tenth always follows a literal point, whatever decimalMark is.
    return FormatNumber(double(offset.whole) / 1000 + channelKHz, QStringLiteral("#####.000"), decimalMark) + u'.'
           + QString::number(offset.tenths);
}

QString ReadoutTimeText(const CalendarDate& time, const QLocale& locale)
{
    return ClockText(time) + kGap + locale.toString(DayOf(time), QLocale::ShortFormat);
}

QString ReadoutLevelText(std::optional<int16_t> value)
{
    // Stored values are dB x 128. A missing value becomes -999 so that it falls to "?".
    const double level = value ? *value / 128.0 : -999;
    const QString number = level < -250 ? QStringLiteral("?") : QString::number(int64_t(std::round(level)));
    return number + QStringLiteral(" dB");
}

QString ReadoutText(const QString& frequency, const QString& time, const QString& level)
{
    return frequency + kGap + time + kGap + level;
}
