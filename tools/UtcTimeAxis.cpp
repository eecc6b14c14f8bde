/*
 * Builds the UTC time axis from the spread of the given times. It picks the first round step in
 * seconds that is at least minStep and puts no more than kMaxTicks multiples inside the range,
 * then places a tick with a UTC label at each multiple. The table's steps are tried first, then 2,
 * 5 and 10 times powers of ten days.
 */
#include "tools/UtcTimeAxis.h"

#include "platform/CalendarDate.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// Round steps in seconds, smallest first; beyond a day come 2, 5, 10, 20, 50, ... days.
constexpr int64_t kSteps[] = {1,           2,           5,           10,          15,         30,
                              kMinute,     2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
                              kHour,       2 * kHour,   3 * kHour,   6 * kHour,   12 * kHour, kDay};

// Rounds toward negative infinity where / truncates: FloorDiv(-7, 2) is -4, while -7 / 2 is -3.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// Multiples of step inside low..high.
int64_t TickCount(int64_t low, int64_t high, int64_t step)
{
    // FloorDiv(low - 1, step) + 1 is the index of the first multiple at or above low; for low 61,
    // high 180 and step 60 that is 3 - 2 + 1 = 2 ticks, at 120 and 180.
    return FloorDiv(high, step) - (FloorDiv(low - 1, step) + 1) + 1;
}

// 0 when no round step is long enough.
int64_t StepFor(int64_t low, int64_t high, double minStep)
{
    // A NaN or infinite minStep fails the first comparison for every step, so nothing fits and 0
    // comes back.
    const auto fits = [&](int64_t step) { return double(step) >= minStep && TickCount(low, high, step) <= kMaxTicks; };
    for (const int64_t step : kSteps)
        if (fits(step))
            return step;
    // 2, 5, 10, 20, 50, 100, ... days, up to far beyond any range of UInt32 seconds
    for (int64_t decade = 1; decade <= 10'000'000'000; decade *= 10)
        for (const int64_t m : {2, 5, 10})
            if (fits(m * decade * kDay))
                return m * decade * kDay;
    return 0;
}

} // namespace

QString UtcAxisLabel(int64_t unixSeconds)
{
    const CalendarDate d = CalendarDate::FromUnix(unixSeconds);
    const auto two = [](int v) { return FormatNumber(v, QStringLiteral("00")); };
    return two(d.Month()) + u'/' + two(d.Day()) + u'/' + FormatNumber(d.Year(), QStringLiteral("0000")) + u'\n'
           + two(d.Hour()) + u':' + two(d.Minute()) + u':' + two(d.Second());
}

UtcTimeAxis MakeUtcTimeAxis(const std::vector<std::optional<int64_t>>& times, double minStep)
{
    UtcTimeAxis axis;
    int64_t low = std::numeric_limits<int64_t>::max();
    int64_t high = std::numeric_limits<int64_t>::min();
    for (const auto& t : times) {
        if (!t)
            continue;
        low = std::min(low, *t);
        high = std::max(high, *t);
    }
    // Still true only when every time was missing, and then the default 0..1 range with no ticks
    // is returned.
    if (low > high)
        return axis;
    axis.low = low;
    // A single distinct time gets a one-second range, so the axis always has some width.
    axis.high = high > low ? high : low + 1;
    const int64_t step = StepFor(axis.low, axis.high, minStep);
    if (step == 0)
        return axis;
    axis.step = step;
    // Starts at the first multiple of step at or above low, the same one TickCount counts from, so
    // exactly that many ticks are made.
    for (int64_t v = (FloorDiv(axis.low - 1, step) + 1) * step; v <= axis.high; v += step)
        axis.ticks.push_back({v, UtcAxisLabel(v)});
    return axis;
}
