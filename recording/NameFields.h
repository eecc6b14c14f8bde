// Reading the date, time and frequency that recording programs write into their file names,
// and turning them into the record's start and end.
#pragma once

#include "recording/ReaderHelpers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

// The name cut at every "_": n separators give n + 1 fields, empty ones included.
QStringList SplitRecordingName(const QString& name);

// count characters from position first (counted from 1). A range past the end gives the
// characters that are there; a count below 1 gives an empty text, never the rest.
QString NameChars(const QString& text, int64_t first, int64_t count);

// The number at the start of text as a calendar field, truncated toward zero (0 when there
// is none; held to the int range, where no real date lies).
int NameWholeNumber(const QString& text);
// The same for count characters from position first.
int NameWholeNumber(const QString& text, int64_t first, int64_t count);

// The start written as a yyyyMMdd field and an HHmmss field.
SystemTime CompactNameTime(const QString& date, const QString& time);

// When the file was made: its creation time, or, on a file system that keeps none, its last
// change moved back by the recording's length.
QDateTime RecordingCreationTime(const QDateTime& created, const QDateTime& modified, int64_t lengthSeconds);

// dt1 from the name's date and time, dt2 numberSeconds later, and both timestamps with
// utcOffsetHours added, by the rule every header time follows.
void SetRecordingTimes(RecordingFileClass& rec, const SystemTime& start, int64_t utcOffsetHours);
