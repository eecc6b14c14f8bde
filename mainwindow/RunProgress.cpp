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
    const uint64_t divisor = (maximum - 1) / uint64_t(INT_MAX) + 1;
    const uint64_t scaledMaximum = maximum / divisor;
    const uint64_t scaledValue = std::min(value / divisor, scaledMaximum);
    return {int(scaledValue), int(scaledMaximum)};
}

void SetProgressBar(QProgressBar& bar, uint64_t value, uint64_t maximum)
{
    const ProgressBarSetting s = ScaleProgress(value, maximum);
    bar.setRange(0, s.maximum);
    bar.setValue(s.value);
}

std::optional<int64_t> PercentCompleted(uint64_t current, uint64_t total)
{
    if (total == 0)
        return std::nullopt;
    return ToInt64(std::round(100.0 * double(current) / double(total)));
}

QString CompletedText(uint64_t current, uint64_t total)
{
    const std::optional<int64_t> n = PercentCompleted(current, total);
    if (!n || *n < 1)
        return {};
    return QString::number(*n) + QStringLiteral("% completed");
}

