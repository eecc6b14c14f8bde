// What the 100 ms poll of a run shows: the two progress bars, whose 64-bit counters are
// brought into a bar's int range, and the percentage label.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QProgressBar;

// A bar's range 0 .. maximum and its value. Counters beyond the int range are scaled down
// together; a value past the maximum fills the bar; a maximum of 0 gives an empty bar (a
// bar of range 0 .. 0 would show itself as busy instead).
struct ProgressBarSetting {
    int value = 0;
    int maximum = 0;
    bool operator==(const ProgressBarSetting&) const = default;
};
ProgressBarSetting ScaleProgress(uint64_t value, uint64_t maximum);
// Sets the bar and has it painted at once, however small the step.
void SetProgressBar(QProgressBar& bar, const ProgressBarSetting& setting);
void SetProgressBar(QProgressBar& bar, uint64_t value, uint64_t maximum);

// 100 x current / total to the nearest whole number; none when total is 0.
std::optional<int64_t> PercentCompleted(uint64_t current, uint64_t total);

// The whole run's bar and its label, both from the one rounded percentage.
struct RunCompletion {
    ProgressBarSetting bar; // 0 .. 100, full past 100
    QString text;           // "42% completed"; empty while below 1 or without an estimate
};
RunCompletion CompletionOf(uint64_t current, uint64_t total);
