// KiwiSDR recordings: <station>_yyyy-MM-ddTHH_mm_ss_<kHz>_iq.wav, the format from a
// canonical 44-byte WAV header. The name's time is UTC.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/NameFields.h"
#include "recording/ReaderHelpers.h"

namespace {
constexpr qsizetype kFieldCount = 6;
constexpr qsizetype kDatePartCount = 4;
constexpr int64_t kDataStart = 44;
}

void RecordingFileClass::OpenKiwiSDRFile(const MemoryBlock& header, const QString& fileName)
{
    const QStringList fields = SplitRecordingName(fileName);
    // Six fields: station, date with hour, minutes, seconds, kHz and "iq.wav". A station name
    // containing "_" gives more fields, and the file is not taken.
    if (fields.size() != kFieldCount)
        return;
    // Only an upper-case "T" separates the date from the hour.
    QString dateField = fields[1];
    const qsizetype t = dateField.indexOf(u'T', 0, Qt::CaseSensitive);
    if (t < 0)
        return;
    // Replacing T with "-" lets one split give the year, month, day and hour: yyyy-MM-ddTHH
    // becomes four parts.
    dateField[t] = u'-';
    const QStringList dateParts = dateField.split(u'-', Qt::KeepEmptyParts);
    if (dateParts.size() != kDatePartCount)
        return;
    readerName = QStringLiteral("OpenKiwiSDRFile");

    const SystemTime start{NameWholeNumber(dateParts[0]), NameWholeNumber(dateParts[1]), NameWholeNumber(dateParts[2]),
                           NameWholeNumber(dateParts[3]), NameWholeNumber(fields[2]), NameWholeNumber(fields[3])};
    // The name's kHz to Hz.
    CenterFreq = FiniteOrZero(LeadingNumber(fields[4]) * 1000);

    ReadWaveFormatFields(*this, header);
    // data_len is the data chunk length at byte 40, not the file's length.
    data_len = header.UInt32Value(40);
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    Bandwidth = ToInt64(samples_per_sec);
    // An offset of 0, since the name's time is already UTC.
    SetRecordingTimes(*this, start, 0);
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("KiwiSDR"));
}
