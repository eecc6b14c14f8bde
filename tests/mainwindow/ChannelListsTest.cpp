/*
 * Checks the channel lists offered for selection: the 9 kHz and 10 kHz medium-wave grids, their
 * merge, the NDB band, the cleaning of a custom list, and which list ChannelsList picks for a
 * ChannelChoice. Every grid is checked for its size, its ends, ascending order, no repeats and
 * whole-kHz values.
 */
#include "mainwindow/ChannelLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One list with its expected count and end values; what labels the failure through SCOPED_TRACE.
struct GridCase {
    const char* what;
    std::vector<double> list;
    size_t count;
    double first;
    double last;
};

TEST(ChannelLists, GridsAndNdbBand)
{
    // The counts follow from the steps. From 531 to 1800 by 9 gives 1269/9 + 1 = 142, and from 530
    // to 1800 by 10 gives 128. The merge gives 142 + 128 minus the 15 values on both grids = 255.
    // NDB covers 150 to 530 in 1 kHz steps, giving 381.
    const GridCase cases[] = {
        {"9 kHz", MwChannelsList(true, false), 142, 531, 1800},
        {"10 kHz", MwChannelsList(false, true), 128, 530, 1800},
        {"both", MwChannelsList(true, true), 255, 530, 1800},
        {"NDB", NdbChannelsList(), 381, 150, 530},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.list.size(), c.count);
        EXPECT_EQ(c.list.front(), c.first);
        EXPECT_EQ(c.list.back(), c.last);
        EXPECT_TRUE(std::is_sorted(c.list.begin(), c.list.end()));
        // adjacent_find on a sorted list returns end only if no value repeats.
        EXPECT_EQ(std::adjacent_find(c.list.begin(), c.list.end()), c.list.end());
        for (double f : c.list)
            EXPECT_EQ(f, std::floor(f));
    }
    // Choosing neither grid gives an empty list, not a default grid.
    EXPECT_TRUE(MwChannelsList(false, false).empty());
}

TEST(ChannelLists, MergedGridsKeepSharedValuesOnce)
{
    const auto both = MwChannelsList(true, true);
    // The merge is ordered by value, so 530 from the 10 kHz grid comes before 531 from the 9 kHz
    // grid.
    const std::vector<double> head(both.begin(), both.begin() + 5);
    const std::vector<double> tail(both.end() - 3, both.end());
    EXPECT_EQ(head, (std::vector<double>{530, 531, 540, 549, 550}));
    EXPECT_EQ(tail, (std::vector<double>{1790, 1791, 1800}));
    // 540 and every 90 kHz after it lie on both grids.
    for (int shared = 540; shared <= 1800; shared += 90)
        EXPECT_EQ(std::count(both.begin(), both.end(), shared), 1) << shared;
    // Every merged value lies on at least one grid: 531 + 9k or 530 + 10k.
    for (double f : both) {
        const int k = int(f);
        EXPECT_TRUE((k - 531) % 9 == 0 || (k - 530) % 10 == 0) << f;
    }
}

TEST(ChannelLists, CustomListCleanUp)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Cleaning drops zero, negatives, NaN and both infinities, and also later repeats, while
    // keeping the given order. In the last case 999.0001 and 999.0004 both name "00999.000", so
    // the second is dropped, while 999.001 names "00999.001" and stays.
    struct Case {
        std::vector<double> in;
        std::vector<double> out;
    } cases[] = {
        {{1000, 600, 1000, 0, -5, 600.5}, {1000, 600, 600.5}},
        {{0, -1, nan, inf, -inf}, {}},
        {{}, {}},
        // Same channel-file name (rounded to three decimals): the first one stays.
        {{999.0001, 999.0004, 999.001, 162400}, {999.0001, 999.001, 162400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomChannelsList(c.in), c.out);
}

// Precedence: with ndb set, the grid flags are ignored, and custom overrides ndb even when its
// list is empty.
TEST(ChannelLists, CustomOverridesNdbAndNdbOverridesGrids)
{
    ChannelChoice choice;
    choice.nineKHz = choice.tenKHz = choice.ndb = true;
    EXPECT_EQ(ChannelsList(choice), NdbChannelsList());

    choice.custom = true;
    choice.customFreqs = {1220, 198};
    // The custom list comes back in the order given, not sorted.
    EXPECT_EQ(ChannelsList(choice), (std::vector<double>{1220, 198}));

    choice.customFreqs = {};
    EXPECT_TRUE(ChannelsList(choice).empty());

    // A fresh ChannelChoice with only tenKHz set falls through to the 10 kHz grid.
    ChannelChoice grids;
    grids.tenKHz = true;
    EXPECT_EQ(ChannelsList(grids), MwChannelsList(false, true));
}

} // namespace
