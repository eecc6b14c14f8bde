// The graph's time axis. Runs under several time zones (see CMakeLists.txt): labels are UTC
// wherever the machine is, also across a summer-time change.
#include "tools/UtcTimeAxis.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// 2024-03-31 00:00:00 UTC; London moves to summer time at 01:00 UTC that day.
constexpr int64_t kMarch31 = 1711843200;

// Wraps plain seconds into the optional form MakeUtcTimeAxis takes, with every entry present;
// tests that need a missing time pass std::nullopt in their own list.
std::vector<std::optional<int64_t>> Times(std::initializer_list<int64_t> seconds)
{
    return {seconds.begin(), seconds.end()};
}

// Keeps only each tick's label, in tick order, so a whole axis can be compared against one
// QStringList.
QStringList Labels(const UtcTimeAxis& axis)
{
    QStringList out;
    for (const UtcTick& t : axis.ticks)
        out << t.label;
    return out;
}

TEST(UtcTimeAxis, LabelsAreUtcAcrossASummerTimeChange)
{
    EXPECT_EQ(UtcAxisLabel(0), "01/01/1970\n00:00:00");
    EXPECT_EQ(UtcAxisLabel(4294967295), "02/07/2106\n06:28:15"); // read unsigned, not before 1970
    // The times run from 00:20 to 02:50 UTC. The ticks start at 00:30, the first quarter hour not
    // below the low end, and go in 15-minute steps up to 02:45, which gives ten labels. Local
    // summer time begins at 01:00 UTC, yet 01:00 to 02:00 appear once each with no gap.
    const UtcTimeAxis axis = MakeUtcTimeAxis(Times({kMarch31 + 20 * 60, kMarch31 + 2 * 3600 + 50 * 60}));
    EXPECT_EQ(Labels(axis), QStringList({"03/31/2024\n00:30:00", "03/31/2024\n00:45:00", "03/31/2024\n01:00:00",
                                         "03/31/2024\n01:15:00", "03/31/2024\n01:30:00", "03/31/2024\n01:45:00",
                                         "03/31/2024\n02:00:00", "03/31/2024\n02:15:00", "03/31/2024\n02:30:00",
                                         "03/31/2024\n02:45:00"}));
}

TEST(UtcTimeAxis, TicksAtRoundUtcStepsAtMostTwelve)
{
    const struct {
        int64_t low, high, step, first;
    } cases[] = {
        {kMarch31 + 3, kMarch31 + 9, 1, kMarch31 + 3},
        {kMarch31 + 3, kMarch31 + 40, 5, kMarch31 + 5},
        {kMarch31 + 1, kMarch31 + 170, 15, kMarch31 + 15},
        {kMarch31 + 1, kMarch31 + 3000, 5 * 60, kMarch31 + 300},
        {kMarch31 - 1, kMarch31 + 8 * 3600, 1 * 3600, kMarch31},
        {kMarch31 + 1, kMarch31 + 30 * 3600, 3 * 3600, kMarch31 + 3 * 3600},
        {kMarch31 + 1, kMarch31 + 5 * 86400, 12 * 3600, kMarch31 + 12 * 3600},
        {kMarch31 + 1, kMarch31 + 40 * 86400, 5 * 86400, kMarch31 + 2 * 86400}, // UTC midnights
        {0, 4294967295, 5000 * 86400, 0},
    };
    for (const auto& c : cases) {
        // High is passed before low, so low and high must come from the minimum and maximum rather
        // than from list order.
        const UtcTimeAxis axis = MakeUtcTimeAxis(Times({c.high, c.low}));
        EXPECT_EQ(axis.low, c.low);
        EXPECT_EQ(axis.high, c.high);
        ASSERT_FALSE(axis.ticks.empty()) << c.low << ".." << c.high;
        ASSERT_LE(axis.ticks.size(), size_t(kMaxTicks));
        // Ticks fall on whole multiples of the step counted from 1970. kMarch31 is day 19813, and
        // 19813 mod 5 is 3, so with a five-day step the first tick is two days later, at day
        // 19815.
        EXPECT_EQ(axis.ticks[0].value, c.first) << c.low << ".." << c.high;
        if (axis.ticks.size() > 1) {
            EXPECT_EQ(axis.ticks[1].value - axis.ticks[0].value, c.step) << c.low << ".." << c.high;
        }
        // Taken with the two checks below: one step before the first tick lies below low, and one
        // step past the last tick lies above high. So the ticks are every step multiple inside the
        // range and no others.
        EXPECT_LT(axis.ticks.front().value - c.step, c.low);
        EXPECT_LE(axis.ticks.back().value, c.high);
        EXPECT_GT(axis.ticks.back().value + c.step, c.high);
    }
}

TEST(UtcTimeAxis, TheStepIsTheSmallestRoundOneNoShorterThanAsked)
{
    const struct {
        double minStep;
        int64_t step;
    } cases[] = {{0, 15}, {15, 15}, {15.5, 30}, {61, 2 * 60}, {3601, 2 * 3600}, {86400.5, 2 * 86400}};
    for (const auto& c : cases) {
        // A 170-second range with at most twelve ticks needs a step of at least 15 s (a 5 s step
        // would give 34 ticks), so minStep 0 still gives 15. Each larger case moves up to the next
        // round step: 30 s, 2 min, 2 h and 2 days.
        const UtcTimeAxis axis = MakeUtcTimeAxis(Times({kMarch31, kMarch31 + 170}), c.minStep);
        EXPECT_EQ(axis.step, c.step) << c.minStep;
        EXPECT_EQ(axis.low, kMarch31);
        EXPECT_EQ(axis.high, kMarch31 + 170);
    }
    // A step longer than any round one gives no ticks, and the range stays.
    for (const double minStep : {1e18, double(INFINITY), double(NAN)}) {
        const UtcTimeAxis axis = MakeUtcTimeAxis(Times({kMarch31, kMarch31 + 170}), minStep);
        EXPECT_TRUE(axis.ticks.empty()) << minStep;
        EXPECT_EQ(axis.high, kMarch31 + 170);
    }
}

TEST(UtcTimeAxis, TheRangeCoversEveryTimeAndIsNeverEmpty)
{
    // The missing time is skipped. The two equal times would make an empty range, so high is set
    // one second past low, and two ticks fit.
    const UtcTimeAxis one = MakeUtcTimeAxis({kMarch31, std::nullopt, kMarch31});
    EXPECT_EQ(one.low, kMarch31);
    EXPECT_EQ(one.high, kMarch31 + 1);
    EXPECT_EQ(one.ticks.size(), 2u);
    // With no time at all, the range falls back to 0..1 and there are no ticks.
    const UtcTimeAxis none = MakeUtcTimeAxis({std::nullopt});
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 1);
    EXPECT_TRUE(none.ticks.empty());
    const UtcTimeAxis unordered = MakeUtcTimeAxis(Times({kMarch31 + 50, kMarch31 - 7, kMarch31 + 3}));
    EXPECT_EQ(unordered.low, kMarch31 - 7);
    EXPECT_EQ(unordered.high, kMarch31 + 50);
}

} // namespace
