/*
 * Labels dB slider positions and sets both sliders from the loaded levels, scanning every shown
 * value once for its extremes.
 */
#include "mainwindow/DbSliders.h"

#include "platform/Numbers.h"

QString SliderLabel(int64_t position) { return QString::number(position - kSliderZeroDb) + QStringLiteral(" dB"); }

std::optional<SliderPositions> AutoGains(const WaterfallLevels& levels)
{
    if (levels.Lines() < 1 || levels.Width() < 1)
        return std::nullopt;
    double minimum = 999999;
    double maximum = -999999;
    const int64_t n = levels.Lines() * levels.Width();
    for (int64_t i = 0; i < n; ++i) {
        const int16_t v = levels.ValueAt(i);
        if (v < minimum && v >= -31999)
            minimum = v;
        if (v > maximum)
            maximum = v;
    }
    // 0.0078125 is 1/128, which turns stored values into dB. A maximum of -12800 gives -100 + 15 +
    // 250 = 165.
    return SliderPositions{ToInt64(maximum * 0.0078125 + 15 + kSliderZeroDb),
                           ToInt64(minimum * 0.0078125 + 10 + kSliderZeroDb)};
}
