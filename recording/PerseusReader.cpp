// Perseus recordings: a 34-byte "rcvr" chunk with centre, rate code and Unix start, then the
// data chunk at 78. Rate and bandwidth come from the code, not from the format chunk.
#include "recording/RecordingFileClass.h"

#include "recording/ReaderHelpers.h"

namespace {
struct PerseusRate {
    double samplesPerSec;
    int64_t bandwidth;
};

PerseusRate RateForCode(uint32_t code)
{
    switch (code) {
    case 1: return {250000, 200000};
    case 2: return {500000, 400000};
    case 3: return {1000000, 800000};
    case 4: return {2000000, 1600000};
    default: return {125000, 100000};
    }
}
} // namespace

void RecordingFileClass::OpenPerseusFile(const MemoryBlock& header)
{
    readerName = QStringLiteral("OpenPerseusFile");
    if (!HasDataChunkAt(header, 78)) {
        RefuseRecording(*this, QStringLiteral("Bad data chunk ID"));
        return;
    }
    ReadWaveFormatFields(*this, header);
    CenterFreq = header.UInt32Value(44);
    const PerseusRate rate = RateForCode(header.UInt32Value(48));
    samples_per_sec = rate.samplesPerSec;
    Bandwidth = rate.bandwidth;
    avg_bytes_per_sec = PairByteRate(samples_per_sec, bits_per_sample);

    startTimestamp = HeaderTimeToUnix(double(header.UInt32Value(52)), settings.prefsUtcOffset);
    data_len = header.UInt32Value(82);
    numberSeconds = WholeSeconds(double(data_len), double(avg_bytes_per_sec));
    dt1 = DateFromUnix(startTimestamp);
    dt2 = DateAfter(startTimestamp, numberSeconds);
    endTimestamp = EndTimestampAfter(startTimestamp, numberSeconds);
    dataStartPositon = SeekToDataStart(*this, 86);
}
