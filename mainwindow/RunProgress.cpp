/*
 * Turns 64-bit run counters into what a progress bar and its label can show. ScaleProgress divides
 * value and maximum by one shared divisor so both fit an int, SetProgressBar applies that setting
 * and forces a repaint when it changed, and CompletionOf derives both the bar and the text from
 * one rounded percentage.
 */
#include "mainwindow/RunProgress.h"

#include "platform/Numbers.h"

#include <QProgressBar>
#include <algorithm>
#include <climits>
#include <cmath>

ProgressBarSetting ScaleProgress(uint64_t value, uint64_t maximum)
{
    if (maximum == 0)
        return {0, 1};
    // A maximum up to INT_MAX gives divisor 1, so counters in range pass unchanged; one just above
    // INT_MAX gives 2, halving both.
    const uint64_t divisor = (maximum - 1) / uint64_t(INT_MAX) + 1;
    const uint64_t scaledMaximum = maximum / divisor;
    // Clamping after the division keeps a value past the maximum at a full bar instead of
    // overflowing the int.
    const uint64_t scaledValue = std::min(value / divisor, scaledMaximum);
    return {int(scaledValue), int(scaledMaximum)};
}

void SetProgressBar(QProgressBar& bar, const ProgressBarSetting& setting)
{
    const bool changed = bar.value() != setting.value || bar.maximum() != setting.maximum;
    bar.setRange(0, setting.maximum);
    bar.setValue(setting.value);
    // QProgressBar repaints only once its fill has grown by a chunk's width, which on a
    // narrow bar is several percent behind the figure beside it.
    if (changed)
        bar.update();
}

void SetProgressBar(QProgressBar& bar, uint64_t value, uint64_t maximum)
{
    SetProgressBar(bar, ScaleProgress(value, maximum));
}

std::optional<int64_t> PercentCompleted(uint64_t current, uint64_t total)
{
    if (total == 0)
        return std::nullopt;
    return ToInt64(std::round(100.0 * double(current) / double(total)));
}

RunCompletion CompletionOf(uint64_t current, uint64_t total)
{
    const int64_t n = PercentCompleted(current, total).value_or(0);
    RunCompletion out;
    out.bar = {int(std::clamp<int64_t>(n, 0, 100)), 100};
    // Below 1% the label stays empty, so 0.4% shows no text while the bar sits at 0.
    if (n >= 1)
        out.text = QString::number(n) + QStringLiteral("% completed");
    return out;
}
