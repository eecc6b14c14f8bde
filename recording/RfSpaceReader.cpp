// RF Space recordings. Layout 2 has an 18-byte format chunk and a 72-byte "auxi" chunk;
// layout 1 a 16-byte format chunk with the data chunk right behind it (so every plain WAV
// file lands here, and its "header" times are sample bytes). Both keep times, centre and
// bandwidth at 46..93.
#include "recording/RecordingFileClass.h"

#include "recording/ReaderHelpers.h"
#include "recording/RecordingDiagnostics.h"

void RecordingFileClass::OpenRfSpaceFile(const MemoryBlock& header, int64_t layoutType)
{
    readerName = QStringLiteral("OpenRfSpaceFile");
    ReadWaveFormatFields(*this, header);
    data_len = header.UInt32Value(layoutType == 2 ? 122 : 40);
    WriteDebugMessage(QStringLiteral("data length %1").arg(data_len));
    if (filelength == 0)
        filelength = RecordingStreamLength(*this);
    if (data_len == 0)
        data_len = SaturatingSub(filelength, 100);

    const SystemTime start = ReadSystemTime(header, 46);
    const SystemTime end = ReadSystemTime(header, 62);
    dt1 = HeaderDate(start);
    dt2 = HeaderDate(end);
    WriteDebugMessage(dt1->SQLDateTime() + " - " + dt2->SQLDateTime());
    CenterFreq = header.UInt32Value(78);
    Bandwidth = header.UInt32Value(90);

    startTimestamp = HeaderTimeToUnix(start, settings.prefsUtcOffset);
    endTimestamp = uint32_t(HeaderTimeToUnix(end, settings.prefsUtcOffset));
    numberSeconds = SecondsBetween(startTimestamp, endTimestamp);
    if (numberSeconds <= 0)
        numberSeconds = WholeSeconds(double(data_len), double(avg_bytes_per_sec));

    WriteDebugMessage(QStringLiteral("bits per sample %1").arg(bits_per_sample));
    const uint64_t dataStart = (layoutType == 2 && bits_per_sample == 24) ? 156 : 158;
    dataStartPositon = SeekToDataStart(*this, dataStart);
}
