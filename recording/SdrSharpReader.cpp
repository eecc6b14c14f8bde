// SDR# recordings: "SDRSharp_" + yyyyMMdd + one character + HHmmss + two characters +
// frequency in Hz + nine closing characters (such as "Hz_IQ.wav"); the format from the WAV header.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/NameFields.h"
#include "recording/ReaderHelpers.h"

namespace {
constexpr int64_t kShortestName = 35; // every fixed field, with an empty frequency
constexpr int64_t kDataStart = 46;
}

void RecordingFileClass::OpenSdrSharpFile(const MemoryBlock& header, const QString& fileName)
{
    const int64_t n = fileName.size();
    if (n < kShortestName)
        return;
    readerName = QStringLiteral("OpenSdrSharpFile");

    ReadWaveFormatFields(*this, header);
    data_len = header.UInt32Value(42);

    const QString& f = fileName;
    const SystemTime start{NameWholeNumber(f, 10, 4), NameWholeNumber(f, 14, 2), NameWholeNumber(f, 16, 2),
                           NameWholeNumber(f, 19, 2), NameWholeNumber(f, 21, 2), NameWholeNumber(f, 23, 2)};
    CenterFreq = LeadingNumber(NameChars(fileName, 27, n - 35));
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    Bandwidth = ToInt64(samples_per_sec);
    // The name's time is used as it stands: no UTC offset.
    SetRecordingTimes(*this, start, 0);
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("SDRSharp"));
}
