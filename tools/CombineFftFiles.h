// Merging two FFT files into a new one: the choice of the two files and the output, Start's
// checks and copy queue, and one copy per tick with its log text. The combine window and
// combine-probe both drive it; it shows its messages through ShowMessage.
//
// The new file holds the first file's "TIMESTAMP.DAT" and channel files under their own
// names and the second file's channel files with "_B" appended. Every check is made before
// the disk is touched. A Start's new file is written under a temporary name beside the
// output and takes the output's name only when its last copy is made, so the finishing line
// means the file is complete on disk, and a merge that fails or is closed half-way leaves
// the earlier file at that name as it was. What a merge killed half-way leaves under the
// temporary names is removed by the next Start into that output.
#pragma once

#include "fftfile/VirtualVolume.h"
#include "platform/FileReference.h"
#include "platform/OutputClaim.h"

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
    enum class Tick { Idle, Copied, Skipped, Finished, Failed };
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

    CombineFftFiles() = default;
    // Closing the window: the new files of merges not finished are removed.
    ~CombineFftFiles();
    CombineFftFiles(const CombineFftFiles&) = delete;
    CombineFftFiles& operator=(const CombineFftFiles&) = delete;

    // "Set File 1" (which 1) and "Set File 2" (which 2) with the chosen path ("" when the
    // dialog was cancelled). A file that is no FFT file drops the earlier volume and says so.
    Choice SetFile(int which, const QString& path);
    // "Set Output": the file need not exist; nothing on disk is touched.
    void SetOutput(const QString& path);
    // Both volumes and the output are held.
    bool StartReady() const;

    const std::shared_ptr<VirtualVolume>& Volume(int which) const { return which == 1 ? volume1_ : volume2_; }
    const FileReference& OutputFile() const { return outputFile_; }

    // Start: checks, then begins a new file for the output and queues its copies and an end
    // marker behind any still waiting. False, with a message that gives the reason and every
    // file as it was, when refused.
    bool CombineFiles();
    // Takes the next queue entry; the end marker puts the new file in the output's place. A
    // copy or that last step failing ends its merge: the rest of its copies are dropped, the
    // new file is removed and "Could not write ..." names the reason.
    Tick Timer1_Action();

    // Every entry queued so far, in queue order (end markers left out).
    const std::vector<Entry>& Entries() const { return entries_; }
    bool QueueEmpty() const { return queue_.empty(); }

private:
    // The new file of one Start, under its temporary name until its last copy is made.
    struct NewFile {
        NewFile(FileReference target, QString temp, std::shared_ptr<VirtualVolume> volume)
            : target(std::move(target)), temp(std::move(temp)), volume(std::move(volume))
        {
        }
        FileReference target;
        QString temp;
        std::shared_ptr<VirtualVolume> volume;
        // Both names, held from the Start until the new file is in place or dropped.
        OutputClaim claim, tempClaim;
        void Release()
        {
            claim.Release();
            tempClaim.Release();
        }
    };
    struct Queued {
        std::optional<VirtualFile> source; // none in an end marker
        std::optional<VirtualFile> destination; // none in an end marker
        QString info;
        std::shared_ptr<NewFile> output; // the Start's new file, the end marker's too
        size_t entry = 0; // in entries_
    };

    // Why the two files cannot be merged: not both open, different numbers of children, a
    // file whose widths cannot be read or a child to be copied that is not whole (named as
    // damaged) or different widths; "" when they can.
    QString RefusedInputs();
    // Why the output may not be written; "" when it may.
    QString RefusedOutput() const;
    // The claim on the output: an earlier Start's on the same place is handed over, as that
    // Start's new file is dropped for this one's.
    OutputClaim ClaimOutput();
    // Removes the new files of earlier Starts on the output's path and drops their waiting entries.
    void ReleaseEarlierOutput();
    // Removes the new files, and their journals, that a merge into the output killed before its
    // end left under the output's temporary names; never one a writer holds, as this merge's
    // queued files are.
    void RemoveLeftovers() const;
    // An empty container beside the output, after RemoveLeftovers, under a temporary name it
    // claims; nullptr, with the reason, when it cannot be made.
    std::shared_ptr<NewFile> CreateOutput(QString* failure);
    // Puts the new file in its output's place; the reason when that fails.
    QString Commit(NewFile& file);
    // Ends a merge that failed: its waiting copies dropped, its new file removed, the message.
    void Abandon(const std::shared_ptr<NewFile>& file, const QString& reason);
    void Queue(int from, const std::shared_ptr<VirtualVolume>& volume, const QString& name, const QString& to);
    void Append(const QString& text);

    std::shared_ptr<VirtualVolume> volume1_, volume2_;
    FileReference outputFile_;
    std::shared_ptr<NewFile> output_; // the latest Start's
    std::deque<Queued> queue_;
    std::vector<Entry> entries_;
};
