// The graph's time axis: Unix seconds with ticks at round UTC steps and labels in UTC. The
// chart's own date axis formats in the machine's time zone, and shifting the values by the
// local offset goes wrong where that offset changes inside the range, so the graph places
// its labels itself.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct UtcTick {
    int64_t value = 0;  // Unix seconds
    QString label;      // UtcAxisLabel(value)
};

struct UtcTimeAxis {
    int64_t low = 0;    // the range covers every time given and is never empty
    int64_t high = 1;
    std::vector<UtcTick> ticks;  // at most kMaxTicks, at a round step, ascending
    int64_t step = 0;            // seconds between ticks; 0 when no round step would do
};

constexpr int kMaxTicks = 12;

// "MM/dd/yyyy", a line break, "hh:mm:ss", in UTC.
QString UtcAxisLabel(int64_t unixSeconds);

// The axis for these times; times that are missing are left out. With no time at all the
// range is 0..1 and there are no ticks. The ticks stand at the smallest round step of at
// least minStep seconds, so that a chart can keep its labels apart; a step too long for any
// round one (or not finite) gives no ticks.
UtcTimeAxis MakeUtcTimeAxis(const std::vector<std::optional<int64_t>>& times, double minStep = 0);
