// What the poll of a run shows, and what one recording adds to a run's line estimate.
#include "mainwindow/RunProgress.h"
#include "processing/LineCount.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RunProgress, CompletedTextIsTheRoundedPercentageFromOne)
{
    struct Case {
        uint64_t current, total;
        const char* text;
    };
    for (const Case& c : {Case{250, 1000, "25% completed"}, Case{4, 1000, ""}, Case{5, 1000, "1% completed"},
                          Case{6, 1000, "1% completed"}, Case{1000, 1000, "100% completed"},
                          Case{1200, 1000, "120% completed"}, Case{0, 1000, ""}, Case{7, 0, ""},
                          Case{UINT64_MAX, UINT64_MAX, "100% completed"}}) {
        EXPECT_EQ(CompletedText(c.current, c.total).toStdString(), c.text) << c.current << " of " << c.total;
    }
    EXPECT_FALSE(PercentCompleted(3, 0));
}

TEST(RunProgress, CountersAreBroughtIntoTheBarsRange)
{
    struct Case {
        uint64_t value, maximum;
        ProgressBarSetting bar;
    };
    for (const Case& c : {Case{250, 1000, {250, 1000}}, Case{1200, 1000, {1000, 1000}}, Case{0, 0, {0, 1}},
                          Case{5, 0, {0, 1}}, Case{uint64_t(INT_MAX), uint64_t(INT_MAX), {INT_MAX, INT_MAX}},
                          Case{uint64_t(1) << 40, uint64_t(1) << 41, {}}, Case{UINT64_MAX, UINT64_MAX, {}}}) {
        const ProgressBarSetting s = ScaleProgress(c.value, c.maximum);
        EXPECT_GE(s.maximum, 1);
        EXPECT_GE(s.value, 0);
        EXPECT_LE(s.value, s.maximum);
        if (c.bar.maximum != 0)
            EXPECT_EQ(s, c.bar) << c.value << " of " << c.maximum;
        else // scaled: the same share of the bar
            EXPECT_NEAR(double(s.value) / s.maximum, double(c.value) / double(c.maximum), 1e-6);
    }
}

TEST(RunProgress, LineEstimateOfOneRecording)
{
    struct Case {
        int64_t bits, pairsPerSample, speedup, divide;
        uint64_t lines;
    };
    // 1,000,000,000 bytes of samples at FFT length 1048576.
    for (const Case& c : {Case{16, 1, 1, 1, 238}, Case{24, 1, 1, 1, 158}, Case{32, 1, 1, 1, 119},
                          Case{16, 2, 1, 1, 119}, Case{16, 1, 4, 1, 952}, Case{16, 1, 1, 2, 119},
                          Case{16, 1, 1, 8, 29}, Case{8, 1, 1, 1, 0}, Case{0, 1, 1, 1, 0}}) {
        EXPECT_EQ(RecordingLineCount(1000000000, c.bits, c.pairsPerSample, 1048576, c.speedup, c.divide), c.lines)
            << c.bits << " bits, " << c.pairsPerSample << " pairs, x" << c.speedup << " /" << c.divide;
    }
    EXPECT_EQ(RecordingLineCount(1000000000, 16, 1, 0, 1, 1), 0u);
}

} // namespace
