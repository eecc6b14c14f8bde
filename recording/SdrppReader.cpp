// SDR++ baseband recordings: baseband_<frequency>Hz_HH-mm-ss_dd-MM-yyyy.wav, interleaved 16-bit
// I/Q pairs; only the sample rate is taken from the WAV header.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/NameFields.h"
#include "recording/ReaderHelpers.h"

namespace {
constexpr qsizetype kFieldCount = 4;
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
    samples_per_sec = header.UInt32Value(24);
    avg_bytes_per_sec = ToUInt64(samples_per_sec * kBytesPerPair);
    bits_per_sample = 16;
    // The whole file, header included.
    data_len = filelength;

    const auto part = [&](int i, int64_t first, int64_t count) { return NameWholeNumber(NameChars(fields[i], first, count)); };
    const SystemTime start{part(3, 7, 4), part(3, 4, 2), part(3, 1, 2), part(2, 1, 2), part(2, 4, 2), part(2, 7, 2)};
    CenterFreq = LeadingNumber(fields[1]);
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    Bandwidth = ToInt64(samples_per_sec);
    SetRecordingTimes(*this, start, settings.prefsUtcOffset);
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("SDR++"));
}
