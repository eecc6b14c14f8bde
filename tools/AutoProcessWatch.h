// The directory watcher's logic, without a widget: the stored run, the folder watch, the
// settle test and the hand-off of each settled recording. AutoProcessWindow drives it from
// its two timers and buttons; tests drive it directly. What it shows, logs, starts and queues
// goes through Hooks.
#pragma once

#include "mainwindow/RunRequest.h"
#include "platform/FileReference.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class AutoProcessWatch {
public:
    struct Hooks {
        // A log line; level 0 or below is shown, a higher level dropped.
        std::function<void(const QString& line, int64_t level)> log;
        // The watch's own status line.
        std::function<void(const QString& text)> showStatus;
        // Starts the run with the I/Q pair 1; true when it is under way.
        std::function<bool(const RunRequest& run)> startRun;
        // Queues a recording for the running run; false when no run takes it any more.
        std::function<bool(const QString& path)> queueFile;
        // The settle time in seconds, read afresh at every test.
        std::function<int64_t()> settleTime;
        // Why no reader takes the file at path; empty when one does. Asks for no message box.
        std::function<QString(const QString& path)> unreadable;
    };

    explicit AutoProcessWatch(Hooks hooks);

    // The stored run (the watcher's _temp fields); files holds the first recording once one
    // was handed on.
    RunRequest storedRun;
    FileReference directoryToMonitor;                 // invalid: none
    QStringList alreadyFoundFiles;                    // every path seen, in the order seen
    FileReference newlyFoundFileToMonitor;            // invalid: none watched
    int64_t newlyFoundFileLength = 0;
    double newlyFoundFileTimestamp = 0;               // seconds from 1904, as last seen
    int64_t newlyFoundFileNotChangedSeconds = 0;
    bool alreadyFoundFirstFile = false;

    // Stores the run and logs "Waiting...".
    void init(const RunRequest& run);
    // Watches folder from now on and notes its present files as found; false (nothing
    // watched) when it is no folder.
    bool StartWatching(const FileReference& folder);
    void FindInitialFiles();
    // One scan: the first new file in name order becomes the watched file.
    void LookForNewFile();
    bool CheckIfThisFileIsNew(const FileReference& file);
    // One settle test of the watched file; hands it on once it has settled.
    void CheckNewFileProgress();
    void NewFileFinished();
    bool Watching() const { return newlyFoundFileToMonitor.IsValid(); }
    void ClearWatch();

    // The first hand-off of a recording; false (and nothing changed but the log) when the
    // main window did not start the run.
    bool FirstHandOff(const FileReference& file);
    bool StartTheProcessing(const FileReference& file);
    void AddAFileToProcess(const FileReference& file);
    // A recording chosen by hand counts as found, so no scan hands it on again.
    void NoteAsFound(const FileReference& file);

    // The settle time a test uses: below 1 counts as 1, so a test that saw a change never
    // hands the file on.
    static int64_t EffectiveSettleTime(int64_t seconds) { return seconds < 1 ? 1 : seconds; }

private:
    // A file's length and modification time when it was skipped as unreadable.
    struct SkippedState {
        uint64_t length = 0;
        QDateTime modified;
    };

    bool IsRunOutput(const FileReference& file) const;
    // Found before by this path, or another name of a file found while its path still holds it.
    bool AlreadyFound(const QString& path) const;
    // False, with the reason logged, for a file no reader takes: it is skipped until it changes.
    bool Readable(const FileReference& file);
    // A skipped file whose length or modification time moved since: it is looked at again.
    bool ChangedSinceSkipped(const QString& key, const FileReference& file) const;
    // Names no path reaches are logged once as skipped; noteOnly notes them silently.
    void SkipUndecodableNames(bool noteOnly);
    void Log(const QString& line, int64_t level) const;
    void ShowStatus(const QString& text) const;

    Hooks hooks_;
    // alreadyFoundFiles for the lookup: each place, and the file each held when it was found.
    QSet<QString> foundPaths_;             // PathKey
    QHash<QString, QString> foundFiles_;   // FileKey -> the path found
    QHash<QString, SkippedState> skipped_; // by PathKey
    QSet<QByteArray> undecodable_;         // raw names already noted
};
