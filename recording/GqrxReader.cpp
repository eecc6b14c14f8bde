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

    const SystemTime start = CompactNameTime(fields[1], fields[2]);
    CenterFreq = LeadingNumber(fields[3]);
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    Bandwidth = ToInt64(samples_per_sec);
    SetRecordingTimes(*this, start, settings.prefsUtcOffset);
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("Gqrx"));
}
