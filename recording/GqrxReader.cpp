// Gqrx raw recordings: gqrx_yyyyMMdd_HHmmss_<frequency>_<rate>_<rest>. The file is nothing
// but interleaved 32-bit I and Q values, so the name says everything.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/NameFields.h"
#include "recording/ReaderHelpers.h"

namespace {
constexpr qsizetype kFieldCount = 6;
constexpr int64_t kBytesPerPair = 8;
// No header: samples start at the first byte.
constexpr int64_t kDataStart = 0;
}

void RecordingFileClass::OpenGqrxFile(const MemoryBlock&, const QString& fileName)
{
    const QStringList fields = SplitRecordingName(fileName);
    if (fields.size() != kFieldCount)
        return;
    readerName = QStringLiteral("OpenGqrxFile");

    filelength = RecordingStreamLength(*this);
    samples_per_sec = LeadingNumber(fields[4]);
    avg_bytes_per_sec = ToUInt64(samples_per_sec * kBytesPerPair);
    bits_per_sample = 32;
    data_len = filelength;

    const auto part = [&](int i, int64_t first, int64_t count) { return NameWholeNumber(NameChars(fields[i], first, count)); };
    const SystemTime start{part(1, 1, 4), part(1, 5, 2), part(1, 7, 2), part(2, 1, 2), part(2, 3, 2), part(2, 5, 2)};
    CenterFreq = LeadingNumber(fields[3]);
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    Bandwidth = ToInt64(samples_per_sec);
    SetRecordingTimes(*this, start, settings.prefsUtcOffset);
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("Gqrx"));
}
