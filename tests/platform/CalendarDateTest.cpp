/*
 * Checks CalendarDate's conversions between seconds since 1970, seconds since 1904 and calendar
 * fields. Also checks how out-of-range fields roll into the next unit, and how the largest and
 * smallest second counts saturate.
 */
#include "platform/CalendarDate.h"

#include <gtest/gtest.h>
#include <limits>

TEST(CalendarDate, UnixAnd1904Agree)
{
    const CalendarDate d = CalendarDate::FromUnix(1700000000); // 2023-11-14 22:13:20 UTC
    // The 1904 count is the Unix count plus 2082844800, which is the 24107 days from 1904 to 1970
    // in seconds.
    EXPECT_EQ(d.TotalSeconds(), 1700000000 + 2082844800LL);
    EXPECT_EQ(d.SQLDateTime(), "2023-11-14 22:13:20");
    EXPECT_EQ(CalendarDate::FromFields(2023, 11, 14, 22, 13, 20).UnixSeconds(), 1700000000);
    EXPECT_EQ(CalendarDate::FromTotalSeconds(0).SQLDateTime(), "1904-01-01 00:00:00");
}

TEST(CalendarDate, FieldsRollOver)
{
    // Month 13 rolls into January of the next year, and day 30 of February in leap year 2024 rolls
    // into March 1. Second -1 falls back into the previous day.
    EXPECT_EQ(CalendarDate::FromFields(2023, 13, 1).SQLDateTime(), "2024-01-01 00:00:00");
    EXPECT_EQ(CalendarDate::FromFields(2024, 2, 30).SQLDateTime(), "2024-03-01 00:00:00");
    EXPECT_EQ(CalendarDate::FromFields(2024, 1, 1, 0, 0, -1).SQLDateTime(), "2023-12-31 23:59:59");
    EXPECT_EQ(CalendarDate::FromUnix(-1).SQLDateTime(), "1969-12-31 23:59:59");
}

TEST(CalendarDate, SecondsAtTheEndsOfTheRangeSaturate)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    // Seconds beyond the calendar clamp to its last second in year 99999 or its first second in
    // year 1.
    EXPECT_EQ(CalendarDate::FromUnix(kMax).SQLDateTime(), "99999-12-31 23:59:59");
    EXPECT_EQ(CalendarDate::FromUnix(kMin).SQLDateTime(), "0001-01-01 00:00:00");
    const CalendarDate earliest = CalendarDate::FromTotalSeconds(kMin);
    EXPECT_EQ(earliest.SQLDateTime(), "0001-01-01 00:00:00");
    // The clamped earliest date converts back to exactly the int64 minimum in Unix seconds, even
    // though the 1904 offset is taken away.
    EXPECT_EQ(earliest.UnixSeconds(), kMin);
    EXPECT_GE(earliest.DayOfWeek(), 1);
    EXPECT_EQ(CalendarDate::FromTotalSeconds(kMax).SQLDateTime(), "99999-12-31 23:59:59");
}
