/*
 * Checks the waterfall view's text and number helpers without drawing anything: dB slider labels
 * and the automatic gains taken from the shown levels, where time marks fall and how their times
 * read, frequency axis labels, and the cursor read-out of frequency, time and level. Levels are
 * built in 1/128 dB steps and times as Unix seconds through the shared fixtures.
 */
#include "mainwindow/AxisTicks.h"
#include "mainwindow/CursorReadout.h"
#include "mainwindow/DbSliders.h"
#include "mainwindow/TimeMarks.h"
#include "tests/mainwindow/WaterfallFixtures.h"

#include <gtest/gtest.h>

namespace {

// ---- dB sliders ----------------------------------------------------------------------------

TEST(DbSliders, LabelShowsThePositionLess250InDb)
{
    // Position 146 reads 146 - 250 = -104 dB; positions 0 and 500 read -250 and 250 dB.
    const std::pair<int64_t, const char*> cases[] = {{146, "-104 dB"}, {250, "0 dB"}, {0, "-250 dB"}, {500, "250 dB"}};
    for (const auto& [position, text] : cases)
        EXPECT_EQ(SliderLabel(position), QString(text));
}

TEST(DbSliders, AutoGainsLieAboveTheStrongestAndTheWeakestValue)
{
    // -40.5 dB strongest, -120 dB weakest, gap values among them.
    const MemoryBlock block = LevelsBlock({-5184, -15360, -32767, -32767, -6400, -7000});
    // Two values per line over three lines: -5184 / 128 = -40.5 dB and -15360 / 128 = -120 dB. The
    // gap values -32767 are not taken as the weakest.
    const auto gains = AutoGains(WaterfallLevels(block, 2, 3));
    ASSERT_TRUE(gains);
    // The upper gain lies 15 dB above the strongest value: -40.5 + 15 + 250 = 224.5, held at 224
    // (-26 dB). The lower lies 10 dB above the weakest: -120 + 10 + 250 = 140.
    EXPECT_EQ(gains->upper, 224);
    EXPECT_EQ(gains->lower, 140);
    EXPECT_EQ(SliderLabel(gains->upper), "-26 dB");
    EXPECT_EQ(SliderLabel(gains->lower), "-110 dB");
}

TEST(DbSliders, AutoGainsOfOnlyGapLinesAreHandedOverUnclamped)
{
    const MemoryBlock block = LevelsBlock(std::vector<int16_t>(8, -32767));
    const auto gains = AutoGains(WaterfallLevels(block, 4, 2));
    ASSERT_TRUE(gains);
    // With nothing but gaps, the upper position comes from the gap level itself, -255.99 + 15 +
    // 250 = 9, while the lower one lands far above it, past 500.
    EXPECT_EQ(gains->upper, 9);
    EXPECT_EQ(gains->lower, 8072);
}

TEST(DbSliders, AutoGainsScanOnlyTheShownLinesAndNeedOne)
{
    // The third line, beyond the two shown, holds the strongest and weakest values.
    const MemoryBlock block = LevelsBlock({-12800, -12800, -12800, -12800, 12800, -31999});
    const auto gains = AutoGains(WaterfallLevels(block, 2, 2));
    ASSERT_TRUE(gains);
    // The two shown lines are all -100 dB, so upper is -100 + 15 + 250 and lower is -100 + 10 +
    // 250.
    EXPECT_EQ(gains->upper, -100 + 265);
    EXPECT_EQ(gains->lower, -100 + 260);
    // No lines, no width, or a width that finds no whole line all give no gains.
    EXPECT_FALSE(AutoGains(WaterfallLevels(block, 2, 0)));
    EXPECT_FALSE(AutoGains(WaterfallLevels(block, 0, 3)));
    // A width larger than the channel's own finds no whole line.
    EXPECT_FALSE(AutoGains(WaterfallLevels(block, 7, 1)));
}

// ---- Time marks ----------------------------------------------------------------------------

TEST(TimeMarks, FirstMarkIsTheNextMultipleOfTheIntervalAboveTheFirstLine)
{
    struct Case {
        uint32_t first;
        int64_t interval;
        uint32_t mark;
    };
    // The seconds are kept and the minute moves to the next multiple of the interval strictly
    // above the first line's: 12:03 with 30 gives 12:30, and 12:30:00 itself gives 13:00:00. The
    // interval is held between 5 and 60 minutes.
    const Case cases[] = {
        {At(12, 3, 27), 30, At(12, 30, 27)},
        {At(12, 30, 5), 30, At(13, 0, 5)},
        {At(12, 30, 0), 30, At(13, 0, 0)},
        {At(23, 58, 10), 60, At(24, 0, 10)},  // the next day
        {At(12, 3, 0), 60, At(13, 3, 0) - 3 * 60},
        {At(12, 3, 0), 1, At(12, 5, 0)},      // held at 5
        {At(12, 3, 0), 90, At(13, 0, 0)},     // held at 60
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstMarkTime(CalendarDate::FromUnix(c.first), c.interval).UnixSeconds(), int64_t(c.mark))
            << c.first << " " << c.interval;
}

TEST(TimeMarks, MarksTheFirstLineAtOrPastEachMarkTime)
{
    // One line a minute from 12:03:27.
    std::vector<uint32_t> minutes;
    for (int m = 0; m < 70; ++m)
        minutes.push_back(At(12, 3, 27) + uint32_t(m * 60));
    const MemoryBlock block = TimesBlock(minutes);
    EXPECT_EQ(TimeMarkLines(LineTimes(block, 70), 30), (std::vector<int64_t>{27, 57}));
    EXPECT_EQ(TimeMarkLines(LineTimes(block, 70), 15), (std::vector<int64_t>{12, 27, 42, 57}));
    // A zero interval or an empty table gives no marks.
    EXPECT_TRUE(TimeMarkLines(LineTimes(block, 70), 0).empty());
    EXPECT_TRUE(TimeMarkLines(LineTimes(block, 0), 30).empty());
    // A length beyond the table's entries is held to them.
    EXPECT_EQ(TimeMarkLines(LineTimes(block, 5000), 30), (std::vector<int64_t>{27, 57}));
}

TEST(TimeMarks, AfterAJumpConsecutiveLinesAreMarkedUntilTheMarksCatchUp)
{
    const MemoryBlock block = TimesBlock({At(12, 0, 0), At(12, 1, 0), At(13, 0, 0), At(13, 1, 0), At(13, 2, 0), At(13, 3, 0)});
    // Marks due at 12:05, 12:10, ...: the jump to 13:00 is past twelve of them.
    EXPECT_EQ(TimeMarkLines(LineTimes(block, 6), 5), (std::vector<int64_t>{2, 3, 4, 5}));
    // Lines further apart than the interval: every line after the first is marked.
    const MemoryBlock sparse = TimesBlock({At(1, 0, 0), At(2, 0, 0), At(3, 0, 0)});
    EXPECT_EQ(TimeMarkLines(LineTimes(sparse, 3), 30), (std::vector<int64_t>{1, 2}));
}

TEST(TimeMarks, TextsAndIntervals)
{
    const CalendarDate t = CalendarDate::FromUnix(At(9, 5, 7));
    // With true only the time is given; with false the locale's long date comes first, then one
    // space, the time and three trailing spaces.
    EXPECT_EQ(TimeMarkText(t, true), "09:05:07");
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(TimeMarkText(t, false, english), english.toString(QDate(2024, 1, 2), QLocale::LongFormat) + " 09:05:07   ");
    EXPECT_EQ(IntervalMinutes("Off"), 0);
    // The leading number of the choice's text is the minutes; "Off" gives 0.
    EXPECT_EQ(IntervalMinutes("15 min"), 15);
    EXPECT_EQ(IntervalMinutes("60 min"), 60);
}

// ---- Frequency axes ------------------------------------------------------------------------

TEST(AxisTicks, ElevenTicksAcrossTheChannelSpan)
{
    // Ticks 0 to 10 step by 20 Hz across the 200 Hz span centred on 531000 Hz, so tick 0 is 530900
    // Hz, shown in kHz with three decimals.
    EXPECT_EQ(AxisLabel(AxisTickKHz(531000, 200, 0, false), u'.'), "530.900");
    EXPECT_EQ(AxisLabel(AxisTickKHz(531000, 200, 5, false), u'.'), "531.000");
    EXPECT_EQ(AxisLabel(AxisTickKHz(531000, 200, 10, false), u'.'), "531.100");
    // The last argument reverses the axis, so tick 0 becomes the highest frequency; the decimal
    // separator is passed in, here ','.
    EXPECT_EQ(AxisLabel(AxisTickKHz(531000, 200, 0, true), u'.'), "531.100");
    EXPECT_EQ(AxisLabel(AxisTickKHz(531000, 200, 10, true), u','), "530,900");
    // The idle geometry before any channel: centre 0 Hz, 50 Hz wide.
    EXPECT_EQ(AxisLabel(AxisTickKHz(0, 50, 0, false), u'.'), "-.025");
    EXPECT_EQ(AxisLabel(AxisTickKHz(0, 50, 10, false), u'.'), ".025");
    // Three decimals, rounded: .6789 becomes .679.
    EXPECT_EQ(AxisLabel(12345.6789, u'.'), "12345.679");
}

// ---- Cursor read-out -----------------------------------------------------------------------

TEST(CursorReadout, FrequencyToATenthOfAHertz)
{
    struct Case {
        double offsetHz;
        const char* text;
        double kHz;
    };
    // The offset is rounded to tenths of a hertz and added to 531 kHz; the text puts the separator
    // between kHz and Hz and again before the tenths, so 12.34 Hz gives 531012.3 Hz, "531.012.3".
    const Case cases[] = {
        {12.34, "531.012.3", 531.0123},
        {12.97, "531.013.0", 531.013},  // the tenths carry into the hertz
        {-0.04, "531.000.0", 531.0},
        {-12.34, "530.987.7", 530.9877},
        {0.05, "531.000.1", 531.0001},  // halves go up
    };
    for (const Case& c : cases) {
        const RoundedOffset r = RoundOffset(c.offsetHz);
        EXPECT_EQ(ReadoutFrequencyText(r, 531, u'.'), QString(c.text)) << c.offsetHz;
        EXPECT_NEAR(PointerFrequencyKHz(r, 531), c.kHz, 1e-9) << c.offsetHz;
    }
}

TEST(CursorReadout, PointerPositionToOffsetAndValue)
{
    // Normal: left edge lowest; rotated: top row highest and the line's last value.
    EXPECT_DOUBLE_EQ(PointerOffsetHz(0, 1000, 200, false), -100);
    EXPECT_DOUBLE_EQ(PointerOffsetHz(500, 1000, 200, false), 0);
    EXPECT_DOUBLE_EQ(PointerOffsetHz(0, 1000, 200, true), 100);
    EXPECT_DOUBLE_EQ(PointerOffsetHz(3, 0, 200, false), 0);
    EXPECT_EQ(PointerValueIndex(0, 1000, 1024, false), 0);
    // The index is trunc(x × values / size): 999 × 1024 / 1000 = 1022.98 gives 1022; when rotated
    // it counts down from the last value, 1023.
    EXPECT_EQ(PointerValueIndex(999, 1000, 1024, false), 1022);
    EXPECT_EQ(PointerValueIndex(0, 904, 1024, true), 1023);
    EXPECT_EQ(PointerValueIndex(903, 904, 1024, true), 1); // trunc(903 x 1024 / 904) = 1022
    EXPECT_EQ(PointerValueIndex(5000, 1000, 1024, false), 1023); // held within the line
}

TEST(CursorReadout, LevelAndWholeText)
{
    // The gap value and -32001 read as unknown; -32000 is -250 dB.
    EXPECT_EQ(ReadoutLevelText(int16_t(-32767)), "? dB");  // gap line
    EXPECT_EQ(ReadoutLevelText(int16_t(-32001)), "? dB");
    EXPECT_EQ(ReadoutLevelText(int16_t(-32000)), "-250 dB");
    EXPECT_EQ(ReadoutLevelText(int16_t(-64)), "-1 dB");    // -0.5 rounds away from zero
    EXPECT_EQ(ReadoutLevelText(int16_t(-63)), "0 dB");
    // -13376 / 128 = -104.5, rounded away from zero to -105.
    EXPECT_EQ(ReadoutLevelText(int16_t(-13376)), "-105 dB");
    EXPECT_EQ(ReadoutLevelText(std::nullopt), "? dB");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString time = ReadoutTimeText(CalendarDate::FromUnix(At(23, 4, 5)), english);
    // The time, four spaces, then the locale's short date; ReadoutText joins its three parts with
    // four spaces each.
    EXPECT_EQ(time, "23:04:05    " + english.toString(QDate(2024, 1, 2), QLocale::ShortFormat));
    EXPECT_EQ(ReadoutText("531.012.3", time, "-105 dB"), "531.012.3    " + time + "    -105 dB");
}

} // namespace
