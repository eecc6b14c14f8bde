/*
 * Watches one folder for recordings that appear after the watch starts, and hands each on once its
 * length and modification time stop changing. StartWatching notes the files already there as
 * found. Each LookForNewFile scan makes the first unfound file the watched one, and each
 * CheckNewFileProgress call counts the tests without change. At the settle time NewFileFinished
 * hands the file on: the first through FirstHandOff to start the run, later ones through
 * AddAFileToProcess to the queue. Found files sit in alreadyFoundFiles and two lookups, and
 * unreadable ones are kept with their length and time so they come back only once changed.
 */
#include "tools/AutoProcessWatch.h"

#include "platform/CalendarDate.h"
#include "platform/FileIdentity.h"
#include "platform/FileReference.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Milliseconds count: a file rewritten within the second it was last seen still changes.
double SecondsFrom1904(const QDateTime& time)
{
    // The fraction is kept: 1 700 000 000 123 ms gives 1 700 000 000.123 seconds before the 1904
    // offset is added.
    return double(time.toMSecsSinceEpoch()) / 1000.0 + double(CalendarDate::kUnixTo1904);
}

// Floors to whole seconds with the locale's digit grouping, for log text only, so two stamps that
// differ only in milliseconds log the same number.
QString Grouped(double value) { return QLocale().toString(qint64(std::floor(value))); }

} // namespace

AutoProcessWatch::AutoProcessWatch(Hooks hooks) : hooks_(std::move(hooks)) {}

void AutoProcessWatch::init(const RunRequest& run)
{
    storedRun = run;
    Log(QStringLiteral("Waiting..."), 0);
}

bool AutoProcessWatch::StartWatching(const FileReference& folder)
{
    // Anything but an existing folder leaves directoryToMonitor invalid, and every later scan then
    // returns at once.
    directoryToMonitor = folder.IsValid() && folder.Exists() && folder.IsFolder() ? folder : FileReference();
    if (!directoryToMonitor.IsValid())
        return false;
    FindInitialFiles();
    return true;
}

void AutoProcessWatch::FindInitialFiles()
{
    if (!directoryToMonitor.IsValid() || !directoryToMonitor.IsFolder())
        return;
    // A new folder starts with no found, skipped or undecodable names left over from the last one.
    alreadyFoundFiles.clear();
    foundPaths_.clear();
    foundFiles_.clear();
    skipped_.clear();
    undecodable_.clear();
    // Files present now are only recorded, never handed on; subfolders are passed over.
    for (const FileReference& child : directoryToMonitor.Children()) {
        if (child.Exists() && !child.IsFolder())
            NoteAsFound(child);
    }
    // Names present at the start are noted without a log line, yet counted: 3 files and 1
    // undecodable name log "Found 4 files to ignore".
    SkipUndecodableNames(true);
    Log(QStringLiteral("Found %1 files to ignore").arg(alreadyFoundFiles.size() + undecodable_.size()), 0);
}

void AutoProcessWatch::LookForNewFile()
{
    // The status is set before the folder check, so it shows even when no folder is watched.
    ShowStatus(QStringLiteral("Looking for new files"));
    if (!directoryToMonitor.IsValid() || !directoryToMonitor.IsFolder())
        return;
    SkipUndecodableNames(false);
    // Children come in name order; the first new one is watched and the others wait for
    // later scans, so each is handed on in turn.
    for (const FileReference& child : directoryToMonitor.Children()) {
        if (child.Exists() && !child.IsFolder() && CheckIfThisFileIsNew(child))
            return;
    }
}

bool AutoProcessWatch::CheckIfThisFileIsNew(const FileReference& file)
{
    const QString path = file.NativePath();
    const QString key = PathKey(path);
    // A found file is only looked at again after being skipped as unreadable and then changing; it
    // loses its skipped record so Readable can note it afresh.
    if (AlreadyFound(path)) {
        // A recorder may pause after its header for longer than the settle time.
        if (!ChangedSinceSkipped(key, file))
            return false;
        skipped_.remove(key);
    } else if (IsRunOutput(file)) {
        // The run's own FFT file, and its journal while it commits, are never recordings.
        return false;
    }
    // NoteAsFound does nothing for a path already found, so a file watched again is not listed
    // twice.
    NoteAsFound(file);
    newlyFoundFileToMonitor = file;
    // The counters start at 0, so the first test counts a change for any nonzero length or stamp
    // and restarts the count.
    newlyFoundFileLength = 0;
    newlyFoundFileTimestamp = 0;
    newlyFoundFileNotChangedSeconds = 0;
    ShowStatus(QStringLiteral("Found new file: ") + path);
    return true;
}

void AutoProcessWatch::CheckNewFileProgress()
{
    // Held by value, so ClearWatch resetting the member does not touch it.
    const FileReference file = newlyFoundFileToMonitor;
    const auto modified = file.ModificationDate();
    // A missing modification date counts as the file being gone.
    if (!file.Exists() || file.IsFolder() || !modified) {
        // Gone, or a folder now: nothing to hand on, and the scan goes on.
        Log(file.Name() + QStringLiteral(" is no longer there, looking for new files again"), 0);
        ClearWatch();
        return;
    }
    // Incremented first, then reset on a change: with a settle time of 3, unchanged tests count 1,
    // 2, 3 and the third hands the file on.
    ++newlyFoundFileNotChangedSeconds;
    // Length is unsigned; clamping at INT64_MAX keeps the signed value from wrapping negative.
    const auto length = int64_t(std::min<uint64_t>(file.Length(), INT64_MAX));
    if (length != newlyFoundFileLength) {
        Log(QStringLiteral("length change %1  %2").arg(length).arg(newlyFoundFileLength), 1);
        newlyFoundFileLength = length;
        newlyFoundFileNotChangedSeconds = 0;
    }
    const double stamp = SecondsFrom1904(*modified);
    // Exact comparison; since milliseconds are kept, a rewrite within the same second still counts
    // as a change.
    if (stamp != newlyFoundFileTimestamp) {
        Log(QStringLiteral("timestamp change ") + Grouped(stamp) + QStringLiteral("  ") + Grouped(newlyFoundFileTimestamp), 1);
        newlyFoundFileTimestamp = stamp;
        newlyFoundFileNotChangedSeconds = 0;
    }
    const QLocale locale;
    const QDateTime local = modified->toLocalTime();
    ShowStatus(QStringLiteral("Watching: %1 %2 sec, %3 %4 %5 bytes")
                   .arg(file.Name(), QString::number(newlyFoundFileNotChangedSeconds),
                        locale.toString(local.date(), QLocale::ShortFormat),
                        locale.toString(local.time(), QLocale::LongFormat), locale.toString(qint64(length))));
    Log(QStringLiteral("newlyFoundFileNotChangedSeconds %1").arg(newlyFoundFileNotChangedSeconds), 1);
    // With no hook, or a setting of 0 or below, the time is 1, so a single test without change
    // hands the file on.
    if (newlyFoundFileNotChangedSeconds >= EffectiveSettleTime(hooks_.settleTime ? hooks_.settleTime() : 0))
        NewFileFinished();
}

void AutoProcessWatch::NewFileFinished()
{
    const FileReference file = newlyFoundFileToMonitor;
    // Nothing watched: the watch is left as it is.
    if (!file.IsValid())
        return;
    if (!alreadyFoundFirstFile)
        FirstHandOff(file);
    else
        AddAFileToProcess(file);
    // Cleared whatever the hand-off did, so the next scan can pick another file.
    ClearWatch();
}

void AutoProcessWatch::ClearWatch()
{
    newlyFoundFileToMonitor = FileReference();
    newlyFoundFileLength = 0;
    newlyFoundFileTimestamp = 0;
    newlyFoundFileNotChangedSeconds = 0;
}

bool AutoProcessWatch::FirstHandOff(const FileReference& file)
{
    const bool started = StartTheProcessing(file);
    // A refused start leaves the next recording to try again; a started one is the
    // watcher's only run, so its FFT file is never created a second time.
    if (started)
        alreadyFoundFirstFile = true;
    // Also cleared here because the First button calls this directly, with no watch under way.
    ClearWatch();
    return started;
}

bool AutoProcessWatch::StartTheProcessing(const FileReference& file)
{
    // Readable records a refused file in skipped_, so scans pass it over until it changes.
    if (!file.IsValid() || !Readable(file))
        return false;
    // The run gets this one recording as its file list.
    storedRun.files = {file.NativePath()};
    Log(QStringLiteral("Processing first file ") + file.Name(), 0);
    // A missing hook counts as a run that did not start.
    const bool started = hooks_.startRun && hooks_.startRun(storedRun);
    if (!started)
        Log(QStringLiteral("Processing did not start; the next new file will try again"), 0);
    return started;
}

void AutoProcessWatch::AddAFileToProcess(const FileReference& file)
{
    // Opened on the processing thread, a file no reader takes would only be left out there.
    if (!Readable(file))
        return;
    // A refused file stays found, so no later scan offers it again.
    if (hooks_.queueFile && hooks_.queueFile(file.NativePath()))
        Log(QStringLiteral("Processing file ") + file.Name(), 0);
    else
        Log(file.Name() + QStringLiteral(" not processed: the processing run has ended"), 0);
}

void AutoProcessWatch::NoteAsFound(const FileReference& file)
{
    const QString path = file.NativePath();
    if (AlreadyFound(path))
        return;
    // The three records are filled together; the AlreadyFound check above keeps alreadyFoundFiles
    // free of repeats.
    foundPaths_.insert(PathKey(path));
    foundFiles_.insert(FileKey(path), path);
    alreadyFoundFiles.append(path);
}

bool AutoProcessWatch::AlreadyFound(const QString& path) const
{
    if (foundPaths_.contains(PathKey(path)))
        return true;
    // A deleted recording's inode may come back as a new recording's.
    const QString key = FileKey(path);
    const auto it = foundFiles_.constFind(key);
    // The key must still match for the path found earlier: once that path holds another file or
    // none, the same key no longer counts as found.
    return it != foundFiles_.cend() && FileKey(*it) == key;
}

bool AutoProcessWatch::IsRunOutput(const FileReference& file) const
{
    // With no output file in the run, no path is excluded.
    if (storedRun.outputFile.NativePath().isEmpty())
        return false;
    const QString output = storedRun.outputFile.NativePath();
    const QString path = file.NativePath();
    return SameFile(path, output) || SameFile(path, output + QStringLiteral("-journal"));
}

bool AutoProcessWatch::Readable(const FileReference& file)
{
    const QString why = hooks_.unreadable ? hooks_.unreadable(file.NativePath()) : QString();
    if (why.isEmpty())
        return true;
    // A missing date is stored as a null QDateTime, and ChangedSinceSkipped reads it back the same
    // way.
    skipped_.insert(PathKey(file.NativePath()), {file.Length(), file.ModificationDate().value_or(QDateTime())});
    Log(file.Name() + QStringLiteral(" ") + why + QStringLiteral(", skipped"), 0);
    return false;
}

bool AutoProcessWatch::ChangedSinceSkipped(const QString& key, const FileReference& file) const
{
    const auto skipped = skipped_.constFind(key);
    // A found file never skipped never counts as changed.
    if (skipped == skipped_.cend())
        return false;
    // Either a new length or a new modification time is enough.
    return file.Length() != skipped->length || file.ModificationDate().value_or(QDateTime()) != skipped->modified;
}

void AutoProcessWatch::SkipUndecodableNames(bool noteOnly)
{
    for (const QByteArray& name : directoryToMonitor.UndecodableChildNames()) {
        if (undecodable_.contains(name))
            continue;
        // Recorded before logging, so each raw name is logged at most once until FindInitialFiles
        // clears the set.
        undecodable_.insert(name);
        // The invalid bytes show as replacement characters.
        if (!noteOnly)
            Log(QString::fromUtf8(name) + QStringLiteral(" has a name that is not valid UTF-8, skipped"), 0);
    }
}

void AutoProcessWatch::Log(const QString& line, int64_t level) const
{
    if (hooks_.log)
        hooks_.log(line, level);
}

void AutoProcessWatch::ShowStatus(const QString& text) const
{
    if (hooks_.showStatus)
        hooks_.showStatus(text);
}
