/*
 * Checks a processing run before it touches its output; each check returns the message to show, or
 * an empty text when the run may go on. UnreadableReason opens a recording through
 * RecordingFileClass::OpenFile under a MessageCapture, so anything the reader would have shown
 * becomes part of the reason. UnreadableRecordings gathers those reasons, and ChannelsInBand opens
 * the first listed recording the same way to read its band. OutputProblem tests the output's
 * folder and name. OutputTooLarge and RecordingTooLarge compare size estimates with FreeSpace,
 * whose answer tests can replace under a mutex.
 */
#include "processing/RunPreflight.h"

#include "fftfile/VirtualVolume.h"
#include "platform/FileIdentity.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "processing/RunPlan.h"
#include "recording/RecordingFileClass.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <mutex>

namespace RunPreflight {

QString UnreadableReason(const QString& path, const RecordingSettings& settings)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("does not exist");
    if (!info.isFile())
        return QStringLiteral("is not a file");
    // What the opening would show goes into the reason, so the check asks for no message box.
    const MessageCapture opening;
    RecordingFileClass recording;
    recording.settings = settings;
    recording.OpenFile(path);
    // Both must hold: readerName is not enough alone, and the stream must also still be open.
    const bool readable = !recording.readerName.isEmpty() && recording.ReadStream && recording.ReadStream->IsOpen();
    // Closed before returning, so the check leaves no recording open.
    recording.CloseFile();
    if (readable)
        return {};
    QString why = QStringLiteral("is not an I/Q recording this program reads");
    // The captured messages go in brackets, joined by "; ", after the general reason.
    if (!opening.Messages().isEmpty())
        why += " (" + opening.Messages().join(QStringLiteral("; ")) + ")";
    return why;
}

QString UnreadableRecordings(const QStringList& recordings, const RecordingSettings& settings)
{
    QStringList unreadable;
    // Every recording is checked, not only up to the first failure, so one message names all of
    // them.
    for (const QString& path : recordings) {
        if (const QString why = UnreadableReason(path, settings); !why.isEmpty())
            unreadable << RecordingAndWhy(path, why);
    }
    if (unreadable.isEmpty())
        return {};
    return QStringLiteral("Nothing was processed. These I/Q files cannot be read:\n") + unreadable.join('\n');
}

QString OutputProblem(const QString& outputPath)
{
    const QFileInfo info(outputPath);
    // The folder comes from the absolute path, so a relative output name is checked against the
    // current folder.
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return UnableToCreate(outputPath, "the folder " + QDir::toNativeSeparators(folder.absoluteFilePath())
                                              + " does not exist");
    if (!folder.isDir())
        return UnableToCreate(outputPath, QDir::toNativeSeparators(folder.absoluteFilePath()) + " is not a folder");
    if (!folder.isWritable())
        return UnableToCreate(outputPath, "the folder " + QDir::toNativeSeparators(folder.absoluteFilePath())
                                              + " is read-only");
    // Name checks come after the folder checks, so a missing or read-only folder is reported
    // first.
    if (QString why = VirtualVolume::NameProblem(outputPath); !why.isEmpty())
        return UnableToCreate(outputPath, why);
    // A name not yet taken needs nothing more; the checks below apply only to an existing entry
    // the run would replace.
    if (!info.exists())
        return {};
    if (info.isDir())
        return UnableToCreate(outputPath, "a folder of that name is in the way");
    if (!info.isFile())
        return UnableToCreate(outputPath, "a file of that name is there and is not a regular file");
    if (!info.isWritable())
        return UnableToCreate(outputPath, "the file of that name is read-only");
    return {};
}

namespace {

QString MegabytesText(double bytes)
{
    // Binary megabytes with one decimal: 1572864 bytes gives "1.5 MB".
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Guards freeSpaceSource, which tests may set while FreeSpace reads it.
std::mutex freeSpaceMutex;
FreeSpaceSource freeSpaceSource;

} // namespace

std::optional<uint64_t> FreeSpace(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    {
        std::lock_guard lock(freeSpaceMutex);
        // When a source is set, it answers in place of the disk and is called under the lock with
        // the folder, not the full path.
        if (freeSpaceSource)
            return freeSpaceSource(folder);
    }
    const QStorageInfo disk(folder);
    // A disk Qt cannot describe, or a negative count, gives no answer, and callers then let the
    // run go on.
    if (!disk.isValid() || disk.bytesAvailable() < 0)
        return std::nullopt;
    return uint64_t(disk.bytesAvailable());
}

void SetFreeSpaceSourceForTests(FreeSpaceSource source)
{
    std::lock_guard lock(freeSpaceMutex);
    freeSpaceSource = std::move(source);
}

QString OutputTooLarge(const QString& outputPath, uint64_t estimatedBytes)
{
    const std::optional<uint64_t> free = FreeSpace(outputPath);
    if (!free)
        return {};
    // The name is deleted before the run writes; that frees the file's space only when the name
    // is the file's only one: not a symbolic link, whose file stays, nor one of its hard links.
    const QFileInfo info(outputPath);
    // Example: with 10 MB free and a 4 MB regular file with one link, room is 14 MB, so a 12 MB
    // estimate fits. The same file as a symbolic link or hard link gives a room of 10 MB, and the
    // run is refused.
    const bool freed = info.isFile() && !info.isSymLink() && LinkCount(outputPath) == 1;
    const double replaced = freed ? double(info.size()) : 0;
    // Summed as doubles, so free space plus the file's size cannot wrap.
    const double room = double(*free) + replaced;
    if (double(estimatedBytes) <= room)
        return {};
    return UnableToCreate(outputPath, QStringLiteral("the run needs about ") + MegabytesText(double(estimatedBytes))
                                          + QStringLiteral(" of disk space and the disk holding ")
                                          + QDir::toNativeSeparators(info.absolutePath()) + QStringLiteral(" has ")
                                          + MegabytesText(room) + QStringLiteral(" free"));
}

QString RecordingTooLarge(const QString& outputPath, const QString& path, uint64_t gapLines, uint64_t lines,
                          uint64_t channels, int64_t displayWidth)
{
    const std::optional<uint64_t> free = FreeSpace(outputPath);
    // The file's fixed part was counted once, when the run started.
    const uint64_t needed = EstimatedLinesBytes(SaturatingAdd(gapLines, lines), channels, displayWidth);
    // Unknown free space lets the recording through.
    if (!free || needed <= *free)
        return {};
    // The sizes come first: the watcher's log shows one line of it.
    return QFileInfo(path).fileName() + QStringLiteral(" was left out and kept: the output's disk has ")
           + MegabytesText(double(*free)) + QStringLiteral(" free and it needs about ") + MegabytesText(double(needed))
           + QStringLiteral(" (") + QString::number(gapLines) + QStringLiteral(" gap lines before it, and its ")
           + QString::number(lines) + QStringLiteral(" lines)");
}

RunChannels ChannelsInBand(const QStringList& recordings, const RecordingSettings& settings,
                          const std::vector<double>& chosen)
{
    const QString nothing = QStringLiteral("Nothing was processed: ");
    // An empty choice is refused even with no recordings. Recordings missing but channels chosen
    // gives neither channels nor a refusal.
    if (chosen.empty())
        return {{}, nothing + QStringLiteral("no channels were chosen (9 kHz, 10 kHz, NDB or custom channels).")};
    if (recordings.isEmpty())
        return {};
    // The band is the first recording's as listed, not the earliest one's.
    const MessageCapture opening;
    RecordingFileClass recording;
    recording.settings = settings;
    recording.OpenFile(recordings.first());
    recording.CloseFile();
    // Hz to kHz: a centre of 7100000 and a bandwidth of 200000 give 7100 and a half-width of 100,
    // so channels from 7000 to 7200 kHz pass, both ends included.
    const double centre = recording.CenterFreq / 1000;
    const double half = double(recording.Bandwidth) * 0.5 / 1000;
    RunChannels run;
    for (double f : chosen) {
        if (centre - half <= f && f <= centre + half)
            run.channels.push_back(f);
    }
    if (!run.channels.empty())
        return run;
    const QString name = QFileInfo(recordings.first()).fileName();
    // A zero or negative centre or half-width is reported as no band, rather than printed as a
    // range.
    if (!(centre > 0 && half > 0))
        run.refusal = nothing + name + QStringLiteral(" gives no centre frequency or band, so it holds none of the "
                                                      "chosen channels.");
    else
        run.refusal = nothing + QStringLiteral("none of the chosen channels lies in the band of ") + name + " ("
                      + QString::number(centre - half, 'f', 3) + QStringLiteral(" to ")
                      + QString::number(centre + half, 'f', 3) + QStringLiteral(" kHz).");
    return run;
}

QString NoLine(const RunPlan& plan, uint64_t fftSize, int64_t speedup, int64_t divide, bool moreToCome)
{
    // A plan that makes a line, or has no files, is never refused here.
    if (plan.makesALine || plan.filesToOpen.isEmpty())
        return {};
    // When every file is refused, the refusals alone explain the run, even for a watcher run with
    // more to come.
    if (plan.refused.size() == plan.filesToOpen.size())
        return QStringLiteral("Nothing was processed. The run can take none of these I/Q files:\n")
               + plan.refused.join(u'\n');
    // A watcher run may still receive the samples a line needs, so too few samples is not yet a
    // reason to refuse it.
    if (moreToCome)
        return {};
    QString why = QStringLiteral("Nothing was processed: the I/Q files hold too few samples for one waterfall line. "
                                 "A line takes %1 I/Q pairs (FFT length %2, speed-up %3, divisor %4), from one file, "
                                 "or from the end of one and the start of the next where it follows on without a "
                                 "pause; the most these files give is %5.")
                      .arg(QString::number(plan.linePairs), QString::number(fftSize), QString::number(speedup),
                           QString::number(divide), QString::number(plan.mostPairs));
    // Files the plan refused are added, so this message names them too.
    if (!plan.refused.isEmpty())
        why += QStringLiteral("\nThe run would leave out:\n") + plan.refused.join(u'\n');
    return why;
}

QString UnableToCreate(const QString& outputPath, const QString& why)
{
    // Only the file's name goes in the message, not its folder.
    return QStringLiteral("Unable to create FFT file ") + QFileInfo(outputPath).fileName() + ": " + why;
}

} // namespace RunPreflight
