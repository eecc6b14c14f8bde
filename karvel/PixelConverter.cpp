/*
 * Turns lines of int16 levels (dB x 128) into 32-bit pixels. The constructor maps every possible
 * level once through IntensityStep into a 65536-entry lookup, so each pixel afterwards costs one
 * table read. ConvertAll writes every level's pixel. ConvertMaxOnly writes one trace per row
 * around its first peak, over the colour of palette step 0. Callers check Picture::Valid before
 * converting.
 */
#include "PixelConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace karvel {

namespace {

int IntensityStep(double dB, double upper, double lower)
{
    // Equal limits would divide by zero, so the scale becomes a threshold.
    if (upper == lower)
        return dB >= upper ? 1023 : 0;
    double t = (dB - lower) / (upper - lower);
    if (!(t > 0)) // also catches NaN from infinite limits
        return 0;
    // With upper -20 and lower -120, a level of -70 dB gives t 0.5 and step lround(511.5) = 512.
    return t >= 1 ? 1023 : static_cast<int>(std::lround(t * 1023));
}

int16_t LevelAt(const int16_t* levels, size_t i)
{
    int16_t v;
    std::memcpy(&v, levels + i, sizeof v);
    return v;
}

void PutPixel(uint8_t* row, int32_t x, uint32_t pixel)
{
    std::memcpy(row + 4 * static_cast<size_t>(x), &pixel, sizeof pixel);
}

} // namespace

bool Picture::Valid() const
{
    return pixels && levels && lines >= 1 && width >= 1 && rowBytes / 4 >= width;
}

PixelConverter::PixelConverter(const PixelTable& palette, double upper, double lower) : lookup_(65536)
{
    // The cast turns level -1 into index 65535, the same bit pattern PixelOf reads.
    for (int v = -32768; v <= 32767; ++v)
        lookup_[static_cast<uint16_t>(v)] = palette[IntensityStep(v / 128.0, upper, lower)];
    background_ = palette[0];
}

void PixelConverter::ConvertAll(const Picture& picture) const
{
    const size_t width = static_cast<size_t>(picture.width);
    for (int32_t line = 0; line < picture.lines; ++line) {
        auto* row = static_cast<uint8_t*>(picture.pixels) + static_cast<size_t>(line) * picture.rowBytes;
        const size_t first = static_cast<size_t>(line) * width;
        for (int32_t x = 0; x < picture.width; ++x)
            PutPixel(row, x, PixelOf(LevelAt(picture.levels, first + x)));
    }
}

void PixelConverter::ConvertMaxOnly(const Picture& picture, int32_t traceWidth) const
{
    const int32_t trace = std::clamp(traceWidth, 1, picture.width);
    const size_t width = static_cast<size_t>(picture.width);
    for (int32_t line = 0; line < picture.lines; ++line) {
        auto* row = static_cast<uint8_t*>(picture.pixels) + static_cast<size_t>(line) * picture.rowBytes;
        const size_t first = static_cast<size_t>(line) * width;
        int32_t peakAt = 0;
        int16_t peak = LevelAt(picture.levels, first);
        for (int32_t x = 1; x < picture.width; ++x)
            if (int16_t v = LevelAt(picture.levels, first + x); v > peak) {
                peak = v;
                peakAt = x;
            }
        // With width 100 and trace 5, a peak at 1 gives start 0 and a peak at 99 gives start 95,
        // so the trace always stays whole inside the row.
        const int32_t start = std::clamp(peakAt - trace / 2, 0, picture.width - trace);
        for (int32_t x = 0; x < picture.width; ++x)
            PutPixel(row, x, x >= start && x < start + trace ? PixelOf(peak) : background_);
    }
}

} // namespace karvel
