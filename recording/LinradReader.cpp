// Linrad raw recordings: a 41-byte header (start as Unix seconds and centre in MHz as
// Doubles, channel count, sample rate), then 16-bit I/Q frames of one or two channels.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingDiagnostics.h"

namespace {
constexpr uint64_t kDataStart = 41;
}

void RecordingFileClass::OpenLinradFile(const MemoryBlock& header, uint64_t dataLength)
{
    readerName = QStringLiteral("OpenLinradFile");
    filelength = dataLength;
    samples_per_sec = header.UInt32Value(36);
    numIqChannels = header.UInt32Value(28);
    bits_per_sample = 16;
    avg_bytes_per_sec = ToUInt64(double(numIqChannels) * (samples_per_sec * 4.0));
    data_len = dataLength;
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    CenterFreq = FiniteOrZero(header.DoubleValue(12) * 1000000);
    startTimestamp = HeaderTimeToUnix(FiniteOrZero(header.DoubleValue(4)), settings.prefsUtcOffset);
    dt1 = DateFromUnix(startTimestamp);
    dt2 = DateAfter(startTimestamp, numberSeconds);
    endTimestamp = EndTimestampAfter(startTimestamp, numberSeconds);
    Bandwidth = ToInt64(samples_per_sec);
    WriteDebugMessage(QStringLiteral("OpenLinradFile %1 bytes, %2 samples/s, %3 channels")
                          .arg(dataLength).arg(samples_per_sec).arg(numIqChannels));
    // The data start is not kept in dataStartPositon for this format.
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("Linrad"));
}
