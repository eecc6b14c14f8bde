// Time marks across the waterfall: which lines carry one, and their texts.
#pragma once

#include "mainwindow/LoadedWaterfall.h"
#include "platform/CalendarDate.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <vector>

// Minutes of an interval pop-up text ("15 min" gives 15, "Off" 0).
int64_t IntervalMinutes(const QString& text);

// The first mark's time: the first line's time with its minute raised to the next multiple
// of the interval strictly above it (the interval held within 5 to 60), seconds kept.
CalendarDate FirstMarkTime(const CalendarDate& firstLine, int64_t intervalMinutes);

// The lines that carry a mark, in order: a line is marked when its time has reached the next
// mark time, which then moves on by one interval. None for an interval of 0 or less.
std::vector<int64_t> TimeMarkLines(const LineTimes& times, int64_t intervalMinutes);

// Where a mark's label stands along the axis the marks run on.
struct LabelSpan {
    double start = 0;
    double end = 0;
};

// Which labels, given in order along the axis, are drawn: one that would overlap the last one
// drawn is left out, while its mark stays.
std::vector<bool> LabelsApart(const std::vector<LabelSpan>& spans);

// "hh:mm:ss" for the rotated view; the long date, a blank, "hh:mm:ss" and three blanks for
// the normal one.
QString TimeMarkText(const CalendarDate& time, bool rotated, const QLocale& locale = QLocale());

// "hh:mm:ss" of a date's own fields.
QString ClockText(const CalendarDate& time);
// The date's own day, month and year (no time-zone conversion).
QDate DayOf(const CalendarDate& time);
