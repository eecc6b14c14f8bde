#include "recording/RecordingFileClass.h"

#include "platform/Exceptions.h"
#include "platform/Numbers.h"

#include <cmath>

void RecordingFileClass::CloseFile()
{
    if (ReadStream)
        ReadStream->Close();
}

void RecordingFileClass::SetTitleInfo(const QString&)
{
    // Nothing shows the format label.
}

QByteArray RecordingFileClass::ReturnBytes(uint64_t count)
{
    if (!ReadStream)
        throw NilObjectException("ReturnBytes: the recording has no stream");
    return ReadStream->Read(count);
}

void RecordingFileClass::AdjustBandwidthIfNeeded()
{
    // The clamped value goes back to the caller's settings, which store it.
    double& percent = settings.prefsBandwidthPercent;
    if (std::isnan(percent) || percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    if (percent < 1)
        return;
    Bandwidth = ToInt64((percent * 0.01) * samples_per_sec);
}
