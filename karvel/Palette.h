// The colour table the pixel conversions use: 1024 intensity steps as ready-made pixels
// (0xFFRRGGBB). Guarded by its own lock; it shares nothing with the FFT state.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace karvel {

using PixelTable = std::array<uint32_t, 1024>;

class Palette {
public:
    Palette();
    // Tables in the caller's form: blue, green, red, each with step 1023 - j at entry j.
    void Set(const uint16_t* third, const uint16_t* second, const uint16_t* first);
    void SetDefault();
    PixelTable Pixels() const;

private:
    mutable std::mutex mutex_;
    PixelTable pixels_;
};

Palette& CurrentPalette();

} // namespace karvel
