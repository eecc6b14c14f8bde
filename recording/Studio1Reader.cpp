// Studio1 recordings in their two layouts. Both take a 32-bit header width as 16-bit samples
// and give four fifths of the sample rate as the bandwidth.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/ReaderHelpers.h"

namespace {
int64_t Studio1Bits(int64_t headerBits) { return headerBits == 32 ? 16 : headerBits; }
int64_t FourFifths(double samplesPerSec) { return ToInt64(samplesPerSec * 0.8); }
} // namespace

// First layout: "rcvr" (any length but 34) or a 38-byte "auxi" chunk; every field sits at a
// fixed offset and the identifier at 82 is not looked at.
void RecordingFileClass::OpenStudio1File(const MemoryBlock& header, int64_t)
{
    readerName = QStringLiteral("OpenStudio1File");
    ReadWaveFormatFields(*this, header);
    data_len = header.UInt32Value(86);
    bits_per_sample = Studio1Bits(bits_per_sample);
    numberSeconds = WholeSeconds(double(data_len), double(avg_bytes_per_sec));
    CenterFreq = header.UInt32Value(44);
    Bandwidth = FourFifths(samples_per_sec);
    startTimestamp = HeaderTimeToUnix(double(header.UInt32Value(52)), settings.prefsUtcOffset);
    dt1 = DateFromUnix(startTimestamp);
    dt2 = DateAfter(startTimestamp, numberSeconds);
    endTimestamp = EndTimestampAfter(startTimestamp, numberSeconds);
    dataStartPositon = SeekToDataStart(*this, 90);
}

// Second layout: a 164-byte "auxi" chunk with SYSTEMTIME start and end, data chunk at 208.
void RecordingFileClass::OpenStudio1Format2(const MemoryBlock& header, int64_t)
{
    readerName = QStringLiteral("OpenStudio1Format2");
    if (!HasDataChunkAt(header, 208)) {
        RefuseRecording(*this, QStringLiteral("Bad data chunk ID"));
        return;
    }
    ReadWaveFormatFields(*this, header);
    data_len = header.UInt32Value(212);
    bits_per_sample = Studio1Bits(bits_per_sample);
    const SystemTime start = ReadSystemTime(header, 44);
    const SystemTime end = ReadSystemTime(header, 60);
    dt1 = HeaderDate(start);
    dt2 = HeaderDate(end);
    CenterFreq = header.UInt32Value(76);
    Bandwidth = FourFifths(samples_per_sec);
    startTimestamp = HeaderTimeToUnix(start, settings.prefsUtcOffset);
    endTimestamp = uint32_t(HeaderTimeToUnix(end, settings.prefsUtcOffset));
    numberSeconds = SecondsBetween(startTimestamp, endTimestamp);
    dataStartPositon = SeekToDataStart(*this, 216);
    avg_bytes_per_sec = PairByteRate(samples_per_sec, bits_per_sample);
}
