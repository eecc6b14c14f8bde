// Merging two FFT files into a new one: the choice of the two files and the output, Start's
// checks and copy queue, and one copy per tick with its log text. The combine window and
// combine-probe both drive it; it shows its messages through ShowMessage.
//
// The new file holds the first file's "TIMESTAMP.DAT" and channel files under their own
// names and the second file's channel files with "_B" appended. Every check is made before
// the disk is touched, and every copy is committed before its " Done" is logged, so the
// finishing line means the file is complete on disk.
#pragma once

#include "fftfile/VirtualVolume.h"
#include "platform/FileReference.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CombineFftFiles {
public:
    enum class Status { Waiting, Done, Skipped, Failed };
    // One copy of one Start, as it stands.
    struct Entry {
        int from = 0; // 1 or 2
        QString name; // in its own file
        QString to; // in the new file
        Status status = Status::Waiting;
    };
    // What one tick did.
    enum class Tick { Idle, Copied, Skipped, Finished };
    // How a choice of an FFT file ended.
    enum class Choice { Cancelled, Missing, NotFft, Chosen };
    // FFT files that the rest of the program holds: never deleted to make the output.
    struct FilesInUse {
        QStringList shown; // the file the main window shows
        QStringList written; // a running run's output
    };

    static const QString kNotFftMessage;
    static const QString kNotCreatedMessage;
    static const QString kFinishedText;

    // Asked at every Start; nothing is in use when unset.
    std::function<FilesInUse()> filesInUse;
    // Receives every piece of log text as it is appended.
    std::function<void(const QString&)> appendLog;

    // "Set File 1" (which 1) and "Set File 2" (which 2) with the chosen path ("" when the
    // dialog was cancelled). A file that is no FFT file drops the earlier volume and says so.
    Choice SetFile(int which, const QString& path);
    // "Set Output": the file need not exist; nothing on disk is touched.
    void SetOutput(const QString& path);
    // Both volumes and the output are held.
    bool StartReady() const;

    const std::shared_ptr<VirtualVolume>& Volume(int which) const { return which == 1 ? volume1_ : volume2_; }
    const FileReference& OutputFile() const { return outputFile_; }
    const std::shared_ptr<VirtualVolume>& OutputVolume() const { return outputVolume_; }

    // Start: checks, then makes the output anew and queues its copies and an end marker
    // behind any still waiting. False, with a message and every file as it was, when refused.
    bool CombineFiles();
    // Takes the next queue entry. A copy that fails leaves no part of its child, marks the
    // entry failed and raises IOException; the later entries still go on.
    Tick Timer1_Action();

    // Every entry queued so far, in queue order (end markers left out).
    const std::vector<Entry>& Entries() const { return entries_; }
    bool QueueEmpty() const { return queue_.empty(); }

private:
    struct Queued {
        std::optional<VirtualFile> source; // none in an end marker
        std::optional<VirtualFile> destination; // none in an end marker
        QString info;
        std::shared_ptr<VirtualVolume> output; // the Start's new file, the end marker's too
        size_t entry = 0; // in entries_
    };

    // Why the output may not be written; "" when it may.
    QString RefusedOutput() const;
    // Closes containers of earlier Starts on the output's path and drops their waiting entries.
    void ReleaseEarlierOutput();
    // The output's new, empty container; an existing file is replaced only once the new one exists.
    std::shared_ptr<VirtualVolume> CreateOutput();
    void Queue(int from, const std::shared_ptr<VirtualVolume>& volume, const QString& name, const QString& to);
    void Append(const QString& text);

    std::shared_ptr<VirtualVolume> volume1_, volume2_;
    FileReference outputFile_;
    std::shared_ptr<VirtualVolume> outputVolume_;
    std::deque<Queued> queue_;
    std::vector<Entry> entries_;
};
