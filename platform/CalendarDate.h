// A calendar date and time counted in seconds from 1904-01-01 00:00, with no time-zone
// conversion: fields are the UTC breakdown of the seconds.
#pragma once

#include <QString>
#include <cstdint>

class CalendarDate {
public:
    static constexpr int64_t kUnixTo1904 = 2082844800;

    CalendarDate() = default;
    // Seconds beyond what a date can hold give the first or last representable date.
    static CalendarDate FromUnix(int64_t unixSeconds);
    static CalendarDate FromTotalSeconds(int64_t totalSeconds);
    // Out-of-range fields roll over (month 13 is January of the next year, and so on).
    static CalendarDate FromFields(int64_t year, int64_t month, int64_t day,
                                   int64_t hour = 0, int64_t minute = 0, int64_t second = 0);

    int64_t TotalSeconds() const { return total_; }
    int64_t UnixSeconds() const;
    void SetTotalSeconds(int64_t s) { *this = FromTotalSeconds(s); }

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Second() const { return second_; }
    int DayOfWeek() const; // 1 = Sunday .. 7 = Saturday

    // "yyyy-MM-dd HH:mm:ss"
    QString SQLDateTime() const;

private:
    int64_t total_ = 0;
    int year_ = 1904, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
};

// Days from 1970-01-01 to the given proleptic Gregorian date (negative before).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);
