/*
 * Cuts recording file names into fields and turns their date and time parts into a recording's
 * start and end. Readers split a name with SplitRecordingName and build a SystemTime with
 * NameWholeNumber or CompactNameTime. They then hand that time to SetRecordingTimes, which reads
 * numberSeconds, so it must be set first.
 */
#include "recording/NameFields.h"

#include "platform/Numbers.h"

QStringList SplitRecordingName(const QString& name)
{
    return name.split(u'_', Qt::KeepEmptyParts);
}

QString NameChars(const QString& text, int64_t first, int64_t count)
{
    if (count < 1 || first < 1 || first > text.size())
        return {};
    // Positions count from 1: NameChars("abcdefgh", 5, 2) gives "ef".
    return text.mid(qsizetype(first - 1), qsizetype(std::min<int64_t>(count, text.size())));
}

int NameWholeNumber(const QString& text)
{
    return ToInt32(LeadingNumber(text));
}

int NameWholeNumber(const QString& text, int64_t first, int64_t count)
{
    return NameWholeNumber(NameChars(text, first, count));
}

SystemTime CompactNameTime(const QString& date, const QString& time)
{
    return {NameWholeNumber(date, 1, 4), NameWholeNumber(date, 5, 2), NameWholeNumber(date, 7, 2),
            NameWholeNumber(time, 1, 2), NameWholeNumber(time, 3, 2), NameWholeNumber(time, 5, 2)};
}

QDateTime RecordingCreationTime(const QDateTime& created, const QDateTime& modified, int64_t lengthSeconds)
{
    // An invalid creation time falls back to the last change minus the length in seconds.
    return created.isValid() ? created : modified.addSecs(-lengthSeconds);
}

void SetRecordingTimes(RecordingFileClass& rec, const SystemTime& start, int64_t utcOffsetHours)
{
    rec.dt1 = HeaderDate(start);
    int64_t end = 0;
    // An end beyond the int64 range is held at its maximum rather than wrapping.
    if (__builtin_add_overflow(rec.dt1->TotalSeconds(), rec.numberSeconds, &end))
        end = INT64_MAX;
    rec.dt2 = CalendarDate::FromTotalSeconds(end);
    rec.startTimestamp = HeaderTimeToUnix(start, utcOffsetHours);
    rec.endTimestamp = uint32_t(HeaderTimeToUnix(double(rec.dt2->UnixSeconds()), utcOffsetHours));
}
