// ELAD recordings: a 16-byte format chunk, an "auxi" chunk with SYSTEMTIME start and end,
// centre and bandwidth at fixed offsets, an "elad" chunk, then the data chunk. The data runs
// from its start to the end of the file, whatever the data chunk's length says.
#include "recording/RecordingFileClass.h"

#include "recording/ReaderHelpers.h"

#include <algorithm>

void RecordingFileClass::OpenEladFile(const MemoryBlock& header, int64_t firstChunkLength, int64_t secondChunkLength)
{
    readerName = QStringLiteral("OpenEladFile");
    const uint64_t chunks = uint64_t(std::max<int64_t>(firstChunkLength, 0)) + uint64_t(std::max<int64_t>(secondChunkLength, 0));
    const uint64_t dataStart = chunks + 60;
    // An identifier beyond the header block, or a data chunk cut off before its first sample,
    // is as wrong as a misnamed one. The chunk's own length is never used.
    if (!HeaderIdIs(header, chunks + 52, "data") || dataStart > RecordingStreamLength(*this)) {
        RefuseRecording(*this, QStringLiteral("Bad data chunk ID"));
        return;
    }
    ReadWaveFormatFields(*this, header);
    data_len = SaturatingSub(RecordingStreamLength(*this), dataStart);

    const SystemTime start = ReadSystemTime(header, 44);
    const SystemTime end = ReadSystemTime(header, 60);
    dt1 = HeaderDate(start);
    dt2 = HeaderDate(end);
    CenterFreq = header.UInt32Value(76);
    Bandwidth = header.UInt32Value(88);
    startTimestamp = HeaderTimeToUnix(start, settings.prefsUtcOffset);
    endTimestamp = uint32_t(HeaderTimeToUnix(end, settings.prefsUtcOffset));
    numberSeconds = SecondsBetween(startTimestamp, endTimestamp);
    dataStartPositon = SeekToDataStart(*this, dataStart);
    avg_bytes_per_sec = PairByteRate(samples_per_sec, bits_per_sample);
}
