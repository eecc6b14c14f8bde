/*
 * Converts between a signed second count from 1904-01-01 and its UTC year, month, day and time
 * fields, going through Unix seconds and day counts from 1970. FromTotalSeconds is the only place
 * that fills the fields; FromUnix and FromFields both end there. Overflow while shifting between
 * the two epochs saturates instead of wrapping. The stored second count is kept as given, while
 * the fields are clamped to years 1 to 99999.
 */
#include "platform/CalendarDate.h"

#include <limits>

// Howard Hinnant's civil-date algorithms: exact for every representable day.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so the leap day falls at the end; e.g. 1970-01-01 becomes day
    // 306 of year 1969, and the trace ends at exactly 0.
    y -= m <= 2;
    // An era is a 400-year cycle of 146097 days; subtracting 399 first makes the division round
    // toward minus infinity for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

static void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    // Moves the count to start at 0000-03-01, undoing the final subtraction in DaysFromCivil.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Unlike C++ '/', this rounds toward minus infinity, so -1 / 86400 gives -1 (the day before 1970)
// rather than 0.
static int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

CalendarDate CalendarDate::FromUnix(int64_t unixSeconds)
{
    int64_t total = 0;
    if (__builtin_add_overflow(unixSeconds, kUnixTo1904, &total))
        total = std::numeric_limits<int64_t>::max();
    return FromTotalSeconds(total);
}

int64_t CalendarDate::UnixSeconds() const
{
    int64_t unix = 0;
    if (__builtin_sub_overflow(total_, kUnixTo1904, &unix))
        unix = std::numeric_limits<int64_t>::min();
    return unix;
}

CalendarDate CalendarDate::FromTotalSeconds(int64_t totalSeconds)
{
    // Keep the breakdown inside years 1..99999 so no field overflows an int.
    constexpr int64_t kMin = -62135596800LL;  // 0001-01-01 00:00:00
    constexpr int64_t kMax = 3093527980799LL; // 99999-12-31 23:59:59
    CalendarDate d;
    d.total_ = totalSeconds;
    // The clamp applies to the breakdown only; total_ keeps the caller's seconds, so
    // TotalSeconds() can lie outside the date the fields show.
    int64_t unix = d.UnixSeconds();
    if (unix < kMin)
        unix = kMin;
    if (unix > kMax)
        unix = kMax;
    // Floor division keeps secs in 0..86399 before 1970: unix -1 gives day -1 and secs 86399, i.e.
    // 1969-12-31 23:59:59.
    const int64_t days = FloorDiv(unix, 86400);
    const int64_t secs = unix - days * 86400;
    int64_t y;
    unsigned m, dd;
    CivilFromDays(days, y, m, dd);
    d.year_ = int(y);
    d.month_ = int(m);
    d.day_ = int(dd);
    d.hour_ = int(secs / 3600);
    d.minute_ = int(secs / 60 % 60);
    d.second_ = int(secs % 60);
    return d;
}

CalendarDate CalendarDate::FromFields(int64_t year, int64_t month, int64_t day,
                                      int64_t hour, int64_t minute, int64_t second)
{
    // Clamp wild inputs first so the arithmetic below cannot overflow.
    auto clamp = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    year = clamp(year, -100000, 100000);
    month = clamp(month, -1200000, 1200000);
    day = clamp(day, -40000000, 40000000);
    hour = clamp(hour, -1000000000, 1000000000);
    minute = clamp(minute, -60000000000LL, 60000000000LL);
    second = clamp(second, -4000000000000LL, 4000000000000LL);
    // Floor division normalises the month both ways: year 2023 month 13 gives m0 12, hence
    // 2024-01; month 0 gives m0 -1, hence 2022-12.
    const int64_t m0 = month - 1;
    const int64_t y = year + FloorDiv(m0, 12);
    const unsigned m = unsigned(m0 - FloorDiv(m0, 12) * 12 + 1);
    // Day and time are not normalised on their own; any excess is just added as days or seconds,
    // so day 0 is the last day of the previous month.
    const int64_t days = DaysFromCivil(y, m, 1) + (day - 1);
    const int64_t unix = days * 86400 + hour * 3600 + minute * 60 + second;
    return FromUnix(unix);
}

int CalendarDate::DayOfWeek() const
{
    // Floor division puts dates before 1970 on the right weekday, and the double modulo keeps the
    // remainder non-negative for negative days.
    const int64_t days = FloorDiv(UnixSeconds(), 86400);
    // 1970-01-01 was a Thursday (5 in 1 = Sunday numbering).
    return int(((days + 4) % 7 + 7) % 7) + 1;
}

QString CalendarDate::SQLDateTime() const
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year_, month_, day_, hour_, minute_, second_);
}
