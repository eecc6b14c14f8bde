// What a processing run checks before it deletes, creates or closes anything: its recordings
// can be read and make a line, and its output can be written where it is asked for; and, as it
// takes on each recording, that the recording's lines fit on the output's disk. Each gives the
// message to show, or an empty text when the run may go on.
#pragma once

#include "recording/RecordingSettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct RunPlan;

namespace RunPreflight {

// Why no reader takes the recording at path ("does not exist", "is not a file", "is not an I/Q
// recording this program reads", with what its opening would have shown); empty when one does.
// Asks for no message box, so the directory watcher can log it.
QString UnreadableReason(const QString& path, const RecordingSettings& settings);

// One message listing every recording that does not exist, is not a file, or that no reader
// takes.
QString UnreadableRecordings(const QStringList& recordings, const RecordingSettings& settings);

// Why outputPath cannot be made: its folder is missing or not writable, its name or path is too
// long for an FFT file there, or an existing file of that name is a folder, not a regular file,
// or read-only.
QString OutputProblem(const QString& outputPath);

// Why a run whose FFT file is expected to take estimatedBytes cannot fit on outputPath's disk:
// the free space there, with the file of that name that the run replaces when that is its only
// name (no symbolic link, no hard link), is smaller. Both sizes are in the message. Empty when
// it fits, or when the free space cannot be told.
QString OutputTooLarge(const QString& outputPath, uint64_t estimatedBytes);

// Why a run writing outputPath leaves out the recording at path: the gap lines before it and
// its own lines, estimated as what that many lines in the run's channels add to an FFT file
// (whose fixed part the start counted), need more than the free space of the output's disk.
// Both sizes are in the message. Empty when they fit, or when the free space cannot be told.
QString RecordingTooLarge(const QString& outputPath, const QString& path, uint64_t gapLines, uint64_t lines,
                          uint64_t channels, int64_t displayWidth);

// Bytes free to this program on the disk holding path's folder; none when it cannot be told.
std::optional<uint64_t> FreeSpace(const QString& path);
// Tests only: FreeSpace answers with source, given the folder, in place of the disk; an empty
// function puts the disk back.
using FreeSpaceSource = std::function<std::optional<uint64_t>(const QString& folder)>;
void SetFreeSpaceSourceForTests(FreeSpaceSource source);

// The chosen channels (kHz) that lie in the band of the first recording as listed, and, when
// none does (no channel chosen, or a band that holds none of them, as a recording that gives
// no centre frequency or band), why the run is refused.
struct RunChannels {
    std::vector<double> channels;
    QString refusal;
};
RunChannels ChannelsInBand(const QStringList& recordings, const RecordingSettings& settings,
                          const std::vector<double>& chosen);

// Why a run of this plan is refused as one that writes no waterfall line: it would leave out
// every recording (each named with why), or its recordings hold too few samples for a line's
// pairs (with how many a line takes and the most they give). A run with moreToCome (the
// directory watcher's, which goes on with the recordings still to arrive) is refused only for
// the first. Empty when the run makes a line.
QString NoLine(const RunPlan& plan, uint64_t fftSize, int64_t speedup, int64_t divide, bool moreToCome);

// "Unable to create FFT file NAME: WHY".
QString UnableToCreate(const QString& outputPath, const QString& why);

} // namespace RunPreflight
