#include "mainwindow/PeakSearch.h"
#include "tests/mainwindow/WaterfallFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(BinWindow, SpansTheWidthAroundTheChosenValue)
{
    struct Case {
        double widthHz, resolutionHz;
        int64_t displayWidth;
        double kHz;
        int64_t centre, first, last;
    };
    const Case cases[] = {
        {4, 200.0 / 1024, 1024, 531, 512, -10, 10},    // n = 20.48: 21 values
        {4.5, 1, 1024, 531, 512, -2, 2},               // n = 4.5: even whole part 4 gives 5 values
        {3, 1, 1024, 531, 512, -1, 1},                 // odd n = 3: 3 values
        {0, 200.0 / 1024, 1024, 531, 512, 0, 0},       // the single centre value
        {4, 200.0 / 1024, 1024, 531.01, 563, -10, 10}, // 10 Hz up: 51.2 values up
        {4, 200.0 / 1024, 1024, 530.99, 460, -10, 10}, // 10 Hz down: trunc(460.8)
        {4, 100.0 / 1023, 1023, 531, 511, -20, 20},    // odd display width: trunc(511.5)
    };
    for (const Case& c : cases) {
        const BinWindow w = MakeBinWindow(c.widthHz, c.resolutionHz, c.displayWidth, c.kHz, 531);
        EXPECT_EQ(w.centre, c.centre) << c.widthHz << " " << c.kHz;
        EXPECT_EQ(w.first, c.first) << c.widthHz;
        EXPECT_EQ(w.last, c.last) << c.widthHz;
    }
}

TEST(BinWindow, FollowsTheWholeValueCountDownToNegativeWidths)
{
    // Resolution 1 Hz, so the width is n itself; the last column is the window's size.
    struct Case {
        double n;
        int64_t first, last, size;
    };
    const Case cases[] = {
        {0, 0, 0, 1},    {1, 0, 0, 1},     {2, -1, 1, 3},   {3, -1, 1, 3},     {20, -10, 10, 21},
        {21, -10, 10, 21}, {-1, 0, 0, 1},  {-2, 1, -1, 0},  {-1.9, 0, 0, 1},  {-21, 10, -10, 0},
    };
    for (const Case& c : cases) {
        const BinWindow w = MakeBinWindow(c.n, 1, 1024, 531, 531);
        EXPECT_EQ(w.first, c.first) << c.n;
        EXPECT_EQ(w.last, c.last) << c.n;
        EXPECT_EQ(w.Size(), c.size) << c.n;
        EXPECT_EQ(w.centre, 512) << c.n;
    }
    // -0.5 Hz at 200 Hz over 1024 values is n = -2.56, truncated to -2: nothing to read.
    EXPECT_TRUE(MakeBinWindow(-0.5, 200.0 / 1024, 1024, 531, 531).Empty());
}

TEST(BinWindow, IsEmptyForAWidthOfTwoValuesBelowZeroOrNoResolution)
{
    EXPECT_TRUE(MakeBinWindow(-4, 0.2, 1024, 531, 531).Empty());
    EXPECT_TRUE(MakeBinWindow(4, 0, 1024, 531, 531).Empty());
    EXPECT_TRUE(MakeBinWindow(4, -1, 1024, 531, 531).Empty());
    const BinWindow far = MakeBinWindow(1e300, 1e-300, 1024, 1e300, 0);
    EXPECT_FALSE(far.Empty()); // held, not overflowed
}

class LinePeakTest : public ::testing::Test {
protected:
    // Three lines of four values; line 1 is a gap line.
    MemoryBlock block = LevelsBlock({-12800, -6400, -3200, -1280, //
                                     -32767, -32767, -32767, -32767, //
                                     -1280, -2560, -640, -25600});
    WaterfallLevels levels{block, 4, 3};

    static BinWindow Window(int64_t centre, int64_t first, int64_t last) { return {centre, first, last}; }
};

TEST_F(LinePeakTest, TakesTheLargestLevelOverTheWindow)
{
    EXPECT_DOUBLE_EQ(LinePeak(levels, 0, Window(1, -1, 1)), -3200 / 128.0);
    EXPECT_DOUBLE_EQ(LinePeak(levels, 2, Window(1, 0, 0)), -20.0);
}

TEST_F(LinePeakTest, AGapLineReadsTheGapLevelUnlessTheWindowReachesANeighbour)
{
    EXPECT_DOUBLE_EQ(LinePeak(levels, 1, Window(1, -1, 1)), -255.9921875);
    // From value 3 of line 1 the window reaches value 0 of line 2.
    EXPECT_DOUBLE_EQ(LinePeak(levels, 1, Window(3, 0, 1)), -10.0);
}

TEST_F(LinePeakTest, PositionsBeyondTheWaterfallReadItsFirstOrLastValue)
{
    EXPECT_DOUBLE_EQ(LinePeak(levels, 0, Window(-50, -2, 2)), -100.0);  // all before the start
    EXPECT_DOUBLE_EQ(LinePeak(levels, 2, Window(90, -1, 1)), -200.0);   // all past the end
    EXPECT_DOUBLE_EQ(LinePeak(levels, 0, Window(0, -3, 0)), -100.0);
}

TEST_F(LinePeakTest, AnEmptyWindowOrWaterfallGivesMinus999)
{
    EXPECT_DOUBLE_EQ(LinePeak(levels, 0, Window(1, 0, -1)), -999);
    const MemoryBlock empty;
    EXPECT_DOUBLE_EQ(LinePeak(WaterfallLevels(empty, 4, 3), 0, Window(1, -1, 1)), -999);
}

TEST_F(LinePeakTest, PerLinePeaksCoverOnlyTheLinesTheLevelsHold)
{
    // Five lines asked for, three loaded.
    const WaterfallLevels longer(block, 4, 5);
    EXPECT_EQ(longer.Lines(), 3);
    const std::vector<double> peaks = PerLinePeaks(longer, Window(2, 0, 0));
    EXPECT_EQ(peaks, (std::vector<double>{-25.0, -255.9921875, -5.0}));
}

} // namespace

namespace {

TEST(LinePeakScan, MatchesTheDirectPeakForNarrowWideAndHeldWindows)
{
    // 23 lines of 7 values and 3 values more; levels that rise and fall irregularly.
    std::vector<int16_t> values;
    for (int i = 0; i < 7 * 23 + 3; ++i)
        values.push_back(int16_t(((i * 7919) % 2003) * 13 - 26000));
    const MemoryBlock block = LevelsBlock(values);
    const WaterfallLevels levels(block, 7, 23);
    const int64_t huge = int64_t(1) << 62;
    const BinWindow windows[] = {
        {3, -1, 1},          // within a line
        {0, -3, 3},          // reaching the previous line
        {6, -10, 10},        // three lines' worth: whole rows from the sliding maximum
        {3, -40, 25},        // lopsided, several rows
        {-30, -20, 60},      // starting before the waterfall
        {160, -50, 80},      // running past its end, over the part row
        {3, -huge, huge},    // every value, held
        {huge, -3, 3},       // held far past the end: the last value
        {-huge, 0, huge},    // held far before the start
        {3, 2, -2},          // empty
    };
    for (const BinWindow& w : windows) {
        std::vector<double> direct;
        for (int64_t line = 0; line < levels.Lines(); ++line)
            direct.push_back(LinePeak(levels, line, w));
        EXPECT_EQ(PerLinePeaks(levels, w), direct) << w.centre << " " << w.first << ".." << w.last;
    }
}

} // namespace
