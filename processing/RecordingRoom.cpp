// The free-space check of each recording as the run takes it on: the start's check counted
// the recordings listed then, not what the disk has left by now, nor the watcher's.
#include "processing/ReadDataThread.h"
#include "processing/RunFlags.h"
#include "processing/RunPlan.h"
#include "processing/RunPreflight.h"

// A recording whose gap lines and own lines would not fit is left out before it adds a line or
// moves the run's clock, and kept whatever the delete setting says; the run notes why.
bool ReadDataThread::RoomForRecording(RecordingFileClass& rec, const RecordingLines& lines)
{
    const QString why =
        RunPreflight::RecordingTooLarge(volume_->Path(), rec.theFIle.value_or(QString()),
                                        GapLines(lastTimestamp, double(lines.start), lines.delta), lines.lines,
                                        theFrequencies.size(), displayWidth);
    if (why.isEmpty())
        return true;
    numberOfLines.store(0);
    currentLine.store(0);
    rec.CloseFile();
    flags_->AddRunNote(why);
    return false;
}
