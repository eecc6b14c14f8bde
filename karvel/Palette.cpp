/*
 * Keeps a table that maps level steps to opaque pixels behind a mutex, built either from a fixed
 * gradient or from three colour arrays; readers get a whole copy, and CurrentPalette gives the one
 * shared instance.
 */
#include "Palette.h"

#include <algorithm>

namespace karvel {

namespace {

uint32_t Pixel(unsigned red, unsigned green, unsigned blue)
{
    // Each channel is capped at 255, so a larger input saturates instead of spilling into the next
    // byte.
    return 0xFF000000u | std::min(red, 255u) << 16 | std::min(green, 255u) << 8 | std::min(blue, 255u);
}

PixelTable DefaultPixels()
{
    struct Stop {
        int step;
        unsigned r, g, b;
    };
    static constexpr Stop stops[] = {
        {0, 0, 0, 0}, {256, 0, 0, 255}, {512, 0, 255, 255}, {768, 255, 255, 0}, {1023, 255, 0, 0}};
    PixelTable table{};
    for (size_t s = 0; s + 1 < std::size(stops); ++s) {
        const Stop& a = stops[s];
        const Stop& b = stops[s + 1];
        // Each shared stop step is written twice, with the same colour both times; for example, k
        // = 384 gives t = 0.5 and green 128.
        for (int k = a.step; k <= b.step; ++k) {
            double t = double(k - a.step) / (b.step - a.step);
            auto mix = [t](unsigned x, unsigned y) { return unsigned(x + (double(y) - x) * t + 0.5); };
            table[k] = Pixel(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
        }
    }
    return table;
}

} // namespace

Palette::Palette() : pixels_(DefaultPixels()) {}

void Palette::Set(const uint16_t* third, const uint16_t* second, const uint16_t* first)
{
    PixelTable table;
    for (size_t step = 0; step < table.size(); ++step) {
        // The arrays are read in reverse, so their last entry becomes step 0; first gives red and
        // third gives blue.
        size_t j = table.size() - 1 - step;
        table[step] = Pixel(first[j], second[j], third[j]);
    }
    std::lock_guard lock(mutex_);
    pixels_ = table;
}

void Palette::SetDefault()
{
    PixelTable table = DefaultPixels();
    std::lock_guard lock(mutex_);
    pixels_ = table;
}

PixelTable Palette::Pixels() const
{
    std::lock_guard lock(mutex_);
    return pixels_;
}

Palette& CurrentPalette()
{
    static Palette palette;
    return palette;
}

} // namespace karvel
