/*
 * Tests how levels in 1/128 dB become 32-bit 0xAARRGGBB pixels. The scale runs from lower to upper
 * through a 1024-step palette, and only width pixels of each of the given lines are written, at a
 * stride given in bytes. Refused arguments leave the picture as it was, and the max-only form
 * draws a trace at each line's peak. TearDown selects table 0, the default palette, so a table set
 * by one test never reaches the next.
 */
#include "karvel/karvel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0xFF000000, kBlue = 0xFF0000FF, kCyan = 0xFF00FFFF, kYellow = 0xFFFFFF00,
                   kRed = 0xFFFF0000;
constexpr uint32_t kUntouched = 0x12345678;

int16_t Level(double dB)
{
    // Truncates toward zero: Level(-130) is -16640.
    return static_cast<int16_t>(dB * 128);
}

// A picture with one spare pixel at the end of every row and one spare row below.
struct Picture {
    int32_t width, lines;
    // Members initialise in declaration order, so rowPixels must come after width and before
    // pixels, which sizes itself from it.
    int32_t rowPixels = width + 1;
    // Every pixel starts as kUntouched, so any write past width or lines shows.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(rowPixels) * (lines + 1), kUntouched);

    uint32_t At(int line, int x) const { return pixels[size_t(line) * rowPixels + x]; }
    int32_t RowBytes() const { return rowPixels * 4; }
};

class KarvelPixels : public ::testing::Test {
protected:
    void TearDown() override { set_color_table(0, nullptr, nullptr, nullptr); }
};

} // namespace

TEST_F(KarvelPixels, LevelsMapThroughTheDefaultPaletteBetweenLowerAndUpper)
{
    // lower -130, upper -50: the middle -90 is step 512, a quarter up is step 256, -8952 is 768.
    std::vector<int16_t> levels{Level(-130), Level(-90), Level(-110), -8952, Level(-50),
                                Level(-20),  Level(-200), -32767};
    Picture pic{int32_t(levels.size()), 1};
    ASSERT_EQ(convert_dB_to_pixels(pic.pixels.data(), pic.RowBytes(), 1, pic.width, levels.data(), -50, -130),
              KARVEL_OK);
    // Levels above upper (-20) clamp to red, and those below lower (-200, -32767) clamp to black.
    std::vector<uint32_t> expected{kBlack, kCyan, kBlue, kYellow, kRed, kRed, kBlack, kBlack};
    for (int x = 0; x < pic.width; ++x)
        EXPECT_EQ(pic.At(0, x), expected[x]) << x;
    EXPECT_EQ(pic.At(0, pic.width), kUntouched); // row padding
    EXPECT_EQ(pic.At(1, 0), kUntouched);         // rows past `lines`
}

TEST_F(KarvelPixels, LimitsInAnyOrderAndRefusedPictures)
{
    std::vector<int16_t> levels{Level(-130), Level(-50)};
    Picture pic{2, 1};
    // Upper below lower turns the scale round; equal limits split at the limit.
    convert_dB_to_pixels(pic.pixels.data(), pic.RowBytes(), 1, 2, levels.data(), -130, -50);
    EXPECT_EQ(pic.At(0, 0), kRed);
    EXPECT_EQ(pic.At(0, 1), kBlack);
    convert_dB_to_pixels(pic.pixels.data(), pic.RowBytes(), 1, 2, levels.data(), -90, -90);
    EXPECT_EQ(pic.At(0, 0), kBlack);
    EXPECT_EQ(pic.At(0, 1), kRed);

    Picture untouched{2, 1};
    auto* p = untouched.pixels.data();
    // A width of 2 needs at least 8 row bytes, so 7 is refused. The other refusals are no lines, a
    // negative width, and missing levels or pixels.
    EXPECT_EQ(convert_dB_to_pixels(p, 7, 1, 2, levels.data(), -50, -130), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(convert_dB_to_pixels(p, 12, 0, 2, levels.data(), -50, -130), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(convert_dB_to_pixels(p, 12, 1, -2, levels.data(), -50, -130), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(convert_dB_to_pixels(p, 12, 1, 2, nullptr, -50, -130), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(convert_dB_to_pixels_max_only(nullptr, 12, 1, 2, levels.data(), 1, -50, -130), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(untouched.pixels.size(), kUntouched));
}

TEST_F(KarvelPixels, MaxOnlyDrawsATraceAtEachLinesPeak)
{
    const int32_t width = 8;
    std::vector<int16_t> levels(3 * width, Level(-120));
    levels[0 * width + 5] = Level(-50); // line 0: peak at 5
    levels[1 * width + 0] = Level(-90); // line 1: peak at the left edge
    levels[2 * width + 7] = Level(-90); // line 2: peak at the right edge
    struct Case {
        int32_t trace;
        std::vector<std::pair<int, int>> spans; // first and last trace pixel per line
    };
    // Trace 3 is three pixels centred on the peak, moved inward at an edge (0..2, 5..7). Trace 0
    // still draws the peak pixel, and 1000 fills the row.
    for (const Case& c : std::vector<Case>{{3, {{4, 6}, {0, 2}, {5, 7}}},
                                           {0, {{5, 5}, {0, 0}, {7, 7}}},
                                           {1000, {{0, 7}, {0, 7}, {0, 7}}}}) {
        SCOPED_TRACE(c.trace);
        Picture pic{width, 3};
        ASSERT_EQ(convert_dB_to_pixels_max_only(pic.pixels.data(), pic.RowBytes(), 3, width, levels.data(),
                                                c.trace, -50, -130),
                  KARVEL_OK);
        const uint32_t peakColour[] = {kRed, kCyan, kCyan};
        for (int line = 0; line < 3; ++line)
            for (int x = 0; x < width; ++x) {
                bool inTrace = x >= c.spans[line].first && x <= c.spans[line].second;
                EXPECT_EQ(pic.At(line, x), inTrace ? peakColour[line] : kBlack) << line << "," << x;
            }
    }
}

TEST_F(KarvelPixels, ColourTableComesReversedInBlueGreenRedOrder)
{
    // The program's tables per intensity step k: red k / 4, green 20, blue 300 (held at 255).
    std::array<uint16_t, 1024> blue, green, red;
    for (int j = 0; j < 1024; ++j) {
        // Entry j holds step 1023 - j, the reversed order set_color_table takes.
        int step = 1023 - j;
        red[j] = uint16_t(step / 4);
        green[j] = 20;
        // Blue 300 shows a value over 255 held at 255; step 0 gets 30 to tell it apart.
        blue[j] = step == 0 ? 30 : 300;
    }
    ASSERT_EQ(set_color_table(1, blue.data(), green.data(), red.data()), KARVEL_OK);
    blue.fill(0); // the library kept its own copy

    std::vector<int16_t> levels{Level(-130), Level(-50)};
    Picture pic{2, 1};
    convert_dB_to_pixels(pic.pixels.data(), pic.RowBytes(), 1, 2, levels.data(), -50, -130);
    EXPECT_EQ(pic.At(0, 0), 0xFF00141Eu); // step 0: red 0, green 20, blue 30
    EXPECT_EQ(pic.At(0, 1), 0xFFFF14FFu); // step 1023: red 255, green 20, blue 255

    // Table 7 and a missing array are refused, and the draw below shows table 1 still in use.
    EXPECT_EQ(set_color_table(7, blue.data(), green.data(), red.data()), KARVEL_BAD_ARGUMENT);
    EXPECT_EQ(set_color_table(1, nullptr, green.data(), red.data()), KARVEL_BAD_ARGUMENT);
    convert_dB_to_pixels(pic.pixels.data(), pic.RowBytes(), 1, 2, levels.data(), -50, -130);
    EXPECT_EQ(pic.At(0, 0), 0xFF00141Eu);

    std::array<uint16_t, 1024> zeros{};
    // Table 0 given arrays still draws the default black and red, so those arrays do not change
    // it.
    ASSERT_EQ(set_color_table(0, zeros.data(), zeros.data(), zeros.data()), KARVEL_OK);
    convert_dB_to_pixels(pic.pixels.data(), pic.RowBytes(), 1, 2, levels.data(), -50, -130);
    EXPECT_EQ(pic.At(0, 0), kBlack);
    EXPECT_EQ(pic.At(0, 1), kRed);
}
