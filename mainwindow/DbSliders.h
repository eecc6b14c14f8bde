// The two dB sliders: a position p stands for p - 250 dB.
#pragma once

#include "mainwindow/LoadedWaterfall.h"

#include <QString>
#include <cstdint>
#include <optional>

constexpr int64_t kSliderZeroDb = 250;

// "-104 dB" for position 146.
QString SliderLabel(int64_t position);

struct SliderPositions {
    int64_t upper = 0;
    int64_t lower = 0;
};

// Upper 15 dB above the strongest shown value, lower 10 dB above the weakest one that is not
// below -31999 (gap lines never set it), each truncated to a whole position; unclamped.
// Nothing when no line is shown.
std::optional<SliderPositions> AutoGains(const WaterfallLevels& levels);
