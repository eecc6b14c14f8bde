// Levels (int16, dB x 128) to waterfall pixels through the current palette.
#pragma once

#include "Palette.h"

#include <cstdint>
#include <vector>

namespace karvel {

struct Picture {
    void* pixels;
    int32_t rowBytes;
    int32_t lines;
    int32_t width;
    const int16_t* levels;

    bool Valid() const;
};

class PixelConverter {
public:
    PixelConverter(const PixelTable& palette, double upper, double lower);

    void ConvertAll(const Picture& picture) const;
    void ConvertMaxOnly(const Picture& picture, int32_t traceWidth) const;

private:
    uint32_t PixelOf(int16_t level) const { return lookup_[static_cast<uint16_t>(level)]; }

    std::vector<uint32_t> lookup_; // every int16 level's pixel, indexed by its bit pattern
    uint32_t background_;
};

} // namespace karvel
