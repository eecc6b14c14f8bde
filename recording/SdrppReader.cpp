// SDR++ baseband recordings: baseband_<frequency>Hz_HH-mm-ss_dd-MM-yyyy.wav, interleaved 16-bit
// I/Q pairs; only the sample rate is taken from the WAV header.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/NameFields.h"
#include "recording/ReaderHelpers.h"

namespace {
// The name must split into exactly four fields: 1 is the frequency, 2 the time and 3 the date. Any
// other count returns before anything is set, the reader name included.
constexpr qsizetype kFieldCount = 4;
// Each I/Q pair is two 16-bit values, so a rate of 48000 pairs per second gives 192000 bytes per
// second.
constexpr int64_t kBytesPerPair = 4;
constexpr int64_t kDataStart = 44;
}

void RecordingFileClass::OpenSdrppFile(const MemoryBlock& header, const QString& fileName)
{
    const QStringList fields = SplitRecordingName(fileName);
    if (fields.size() != kFieldCount)
        return;
    readerName = QStringLiteral("OpenSdrppFile");

    filelength = RecordingStreamLength(*this);
    // Offset 24 is where the canonical 44-byte WAV header keeps the sample rate.
    samples_per_sec = header.UInt32Value(24);
    avg_bytes_per_sec = ToUInt64(samples_per_sec * kBytesPerPair);
    bits_per_sample = 16;
    // The whole file, header included.
    data_len = filelength;

    const QString& time = fields[2]; // HH-mm-ss
    const QString& date = fields[3]; // dd-MM-yyyy and the extension
    // Start and length count from 1: in dd-MM-yyyy the year is the four characters from 7, the
    // month two from 4, the day two from 1; HH-mm-ss is read the same way.
    const SystemTime start{NameWholeNumber(date, 7, 4), NameWholeNumber(date, 4, 2), NameWholeNumber(date, 1, 2),
                           NameWholeNumber(time, 1, 2), NameWholeNumber(time, 4, 2), NameWholeNumber(time, 7, 2)};
    CenterFreq = LeadingNumber(fields[1]);
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    Bandwidth = ToInt64(samples_per_sec);
    SetRecordingTimes(*this, start, settings.prefsUtcOffset);
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("SDR++"));
}
