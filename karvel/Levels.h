// The level scale handed out by the library: int16 values of dB x 128.
#pragma once

#include <cmath>
#include <cstdint>

namespace karvel {

constexpr int16_t kLowestLevel = -32766; // -32767 marks gap lines in the program's files
constexpr int16_t kHighestLevel = 32767;

inline int16_t LevelFromDb(double dB)
{
    if (std::isnan(dB))
        return kLowestLevel;
    double v = std::round(dB * 128.0);
    if (v <= kLowestLevel)
        return kLowestLevel;
    if (v >= kHighestLevel)
        return kHighestLevel;
    return static_cast<int16_t>(v);
}

} // namespace karvel
