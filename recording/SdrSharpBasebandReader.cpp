// SDR# baseband-recorder files: HH-mm-ss_<frequency>Hz.wav. The day comes from the file's
// creation date on this computer's calendar, the format from the WAV header.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/NameFields.h"
#include "recording/ReaderHelpers.h"

#include <QFileInfo>

namespace {
constexpr int64_t kShortestName = 15; // time of day and "Hz.wav", with an empty frequency
constexpr int64_t kDataStart = 44;
}

void RecordingFileClass::OpenSdrSharpBasebandRecorderFile(const MemoryBlock& header, const QString& fileName,
                                                          const QString& file)
{
    const int64_t n = fileName.size();
    if (n < kShortestName)
        return;
    readerName = QStringLiteral("OpenSdrSharpBasebandRecorderFile");

    ReadWaveFormatFields(*this, header);
    data_len = RecordingStreamLength(*this);

    const int hour = NameWholeNumber(fileName, 1, 2);
    const int minute = NameWholeNumber(fileName, 4, 2);
    const int second = NameWholeNumber(fileName, 7, 2);
    CenterFreq = LeadingNumber(NameChars(fileName, 10, n - 15));
    numberSeconds = WholeSeconds(double(filelength), double(avg_bytes_per_sec));
    Bandwidth = ToInt64(samples_per_sec);

    const QFileInfo info(file);
    const QDate day = RecordingCreationTime(info.birthTime(), info.lastModified(), numberSeconds).toLocalTime().date();
    const SystemTime start{day.year(), day.month(), day.day(), hour, minute, second};
    SetRecordingTimes(*this, start, settings.prefsUtcOffset);
    SeekToDataStart(*this, kDataStart);
    SetTitleInfo(QStringLiteral("SDRSharpBaseband"));
}
