/*
 * Chooses which waterfall lines carry time marks and builds their texts. FirstMarkTime puts the
 * first mark after the first line's time, TimeMarkLines walks the line times against a mark time
 * that advances one interval per mark, and LabelsApart drops labels that would overlap.
 */
#include "mainwindow/TimeMarks.h"

#include "platform/Numbers.h"

#include <QDate>
#include <algorithm>
#include <cmath>

int64_t IntervalMinutes(const QString& text) { return ToInt64(LeadingNumber(text)); }

CalendarDate FirstMarkTime(const CalendarDate& firstLine, int64_t intervalMinutes)
{
    const int64_t c = std::clamp<int64_t>(intervalMinutes, 5, 60);
    // Rounds up strictly: with interval 15, minute 14 gives 15 and minute 15 gives 30; minute 50
    // gives 60, which goes to FromFields as it is.
    const int64_t minute = c * ((firstLine.Minute() + c) / c);
    return CalendarDate::FromFields(firstLine.Year(), firstLine.Month(), firstLine.Day(), firstLine.Hour(), minute,
                                    firstLine.Second());
}

std::vector<int64_t> TimeMarkLines(const LineTimes& times, int64_t intervalMinutes)
{
    std::vector<int64_t> lines;
    if (intervalMinutes <= 0 || times.Count() < 1)
        return lines;
    const int64_t step = std::clamp<int64_t>(intervalMinutes, 5, 60) * 60;
    int64_t next = FirstMarkTime(CalendarDate::FromUnix(*times.At(0)), intervalMinutes).TotalSeconds();
    for (int64_t k = 0; k < times.Count(); ++k) {
        // One mark per line at most, so when lines lie further apart than the interval the mark
        // time lags and each following line is marked until it catches up.
        if (CalendarDate::FromUnix(*times.At(k)).TotalSeconds() >= next) {
            lines.push_back(k);
            next += step;
        }
    }
    return lines;
}

std::vector<bool> LabelsApart(const std::vector<LabelSpan>& spans)
{
    std::vector<bool> drawn(spans.size(), false);
    double lastEnd = -INFINITY;
    for (size_t i = 0; i < spans.size(); ++i) {
        // Only the last drawn label is compared against, so a skipped label never blocks the next
        // one.
        if (spans[i].start < lastEnd)
            continue;
        drawn[i] = true;
        lastEnd = spans[i].end;
    }
    return drawn;
}

QString ClockText(const CalendarDate& time)
{
    const auto two = [](int v) { return FormatNumber(v, QStringLiteral("00")); };
    return two(time.Hour()) + u':' + two(time.Minute()) + u':' + two(time.Second());
}

QDate DayOf(const CalendarDate& time) { return QDate(time.Year(), time.Month(), time.Day()); }

QString TimeMarkText(const CalendarDate& time, bool rotated, const QLocale& locale)
{
    if (rotated)
        return ClockText(time);
    return locale.toString(DayOf(time), QLocale::LongFormat) + u' ' + ClockText(time) + QStringLiteral("   ");
}
