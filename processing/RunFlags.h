// Run-time state that the processing thread shares with the main thread. App owns the one
// instance; the worker only ever reaches it through these atomics and the guarded queue.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

struct RunFlags {
    std::atomic<bool> shouldStopProcessingCurrentFile{false};
    std::atomic<bool> shouldStopProcessingAllFiles{false};
    std::atomic<bool> autoProcessWindowOpen{false};

    // Both stop flags: "all" lands first, so the worker never sees the current file stopped
    // without the rest of the run.
    void StopAll()
    {
        shouldStopProcessingAllFiles.store(true);
        shouldStopProcessingCurrentFile.store(true);
    }

    // The directory watcher's hand-over: recordings waiting to be processed, and its message.
    // The queue takes recordings only while the run the watcher started can still serve
    // them: that run opens it as it starts and closes it as it stops waiting; closing the
    // watcher closes it too. Closing drops what is left, so no later run takes it.
    void OpenQueue()
    {
        std::lock_guard lock(mutex_);
        queueOpen_ = true;
    }
    QStringList CloseQueue()
    {
        std::lock_guard lock(mutex_);
        queueOpen_ = false;
        QStringList dropped;
        dropped.swap(autoProcessNewFiles_);
        return dropped;
    }
    bool QueueOpen() const
    {
        std::lock_guard lock(mutex_);
        return queueOpen_;
    }
    // False, and nothing queued, while no run serves the queue.
    bool QueueNewFile(const QString& path)
    {
        std::lock_guard lock(mutex_);
        if (!queueOpen_)
            return false;
        autoProcessNewFiles_.append(path);
        return true;
    }
    // The oldest queued recording; "" when none waits.
    QString TakeNewFile()
    {
        std::lock_guard lock(mutex_);
        return autoProcessNewFiles_.isEmpty() ? QString() : autoProcessNewFiles_.takeFirst();
    }
    void SetMessage(const QString& text)
    {
        std::lock_guard lock(mutex_);
        autoProcessMessage_ = text;
    }
    QString Message() const
    {
        std::lock_guard lock(mutex_);
        return autoProcessMessage_;
    }

    // What a run has to tell about the recordings it handled (a recording it did not delete,
    // or left out for want of disk space, and why), for the watcher's log or the run's end;
    // taken once, oldest first.
    void AddRunNote(const QString& text)
    {
        std::lock_guard lock(mutex_);
        runNotes_.append(text);
    }
    QStringList TakeRunNotes()
    {
        std::lock_guard lock(mutex_);
        QStringList notes;
        notes.swap(runNotes_);
        return notes;
    }

    // One run at a time uses the signal library's FFT state, whether it writes an FFT file or a
    // CSV file: a run claims it before it starts and gives it back once it has ended.
    enum class RunKind { FftFile, DirectCsv };
    bool TryClaimRun(RunKind kind = RunKind::FftFile)
    {
        bool idle = false;
        if (!runActive_.compare_exchange_strong(idle, true))
            return false;
        directRun_.store(kind == RunKind::DirectCsv);
        return true;
    }
    void ReleaseRun()
    {
        SetRunOutput({});
        directRun_.store(false);
        runActive_.store(false);
    }
    // The file the run holding the claim writes, once it has made it; "" while none does.
    // No save may replace it, whatever file the main window shows.
    void SetRunOutput(const QString& path)
    {
        std::lock_guard lock(mutex_);
        runOutput_ = path;
    }
    QString RunOutput() const
    {
        std::lock_guard lock(mutex_);
        return runOutput_;
    }
    bool RunActive() const { return runActive_.load(); }
    // The refusal of a second run, saying how to end the one that holds the claim.
    QString RunActiveMessage() const
    {
        if (directRun_.load())
            return QStringLiteral("A Process Direct To CSV run is in progress. Wait until it has finished, or close its "
                                  "Processing I/Q Files window to stop it, before starting another one.");
        return QStringLiteral("A processing run is already in progress. Wait until it has finished, or stop it with "
                              "Stop Processing All Files, before starting another one.");
    }

private:
    std::atomic<bool> runActive_{false};
    std::atomic<bool> directRun_{false};
    mutable std::mutex mutex_;
    QStringList autoProcessNewFiles_;
    bool queueOpen_ = false;
    QString autoProcessMessage_;
    QString runOutput_;
    QStringList runNotes_;
};
