// The level scale handed out by the library: int16 values of dB x 128.
#pragma once

#include <cmath>
#include <cstdint>

namespace karvel {

constexpr int16_t kLowestLevel = -32766; // -32767 marks gap lines in the program's files
constexpr int16_t kHighestLevel = 32767;

// Rounds half away from zero, as std::round does, without a call into libm: a draw rounds
// about a hundred thousand values per line.
inline int16_t LevelFromDb(double dB)
{
    const double v = dB * 128.0;
    if (!(v > kLowestLevel - 1.0)) // NaN and -inf too
        return kLowestLevel;
    if (!(v < kHighestLevel + 1.0))
        return kHighestLevel;
    auto level = static_cast<int32_t>(v); // toward zero; v - level is exact at this size
    const double fraction = v - level;
    level += static_cast<int32_t>(fraction >= 0.5) - static_cast<int32_t>(fraction <= -0.5); // no branch to mispredict
    return static_cast<int16_t>(level < kLowestLevel ? kLowestLevel : level > kHighestLevel ? kHighestLevel : level);
}

} // namespace karvel
