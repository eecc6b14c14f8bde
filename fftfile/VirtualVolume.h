// The FFT file's container: one SQLite database file holding named files (children) at
// its root, listed in the order they were created.
//
// Durability: everything written since the last commit is one open transaction. Flush()
// commits; a write also commits when the open transaction is older than the commit
// interval (two seconds unless set), and CommitIfDue() does the same without writing,
// for a run that pauses. A writer whose records span several children (a waterfall
// line: its time and every channel's values) turns the commit in the write path off and
// calls CommitIfDue() between records, so no commit splits one. The journal is a
// rollback journal (journal_mode DELETE, synchronous FULL): a killed process leaves a
// journal that the next open rolls back, so a reopened file holds exactly what was last
// committed, and after a clean close the FFT file is again the one file. One commit
// every few seconds makes the extra sync of FULL cost nothing worth counting.
//
// Threads: a container may be used from any thread; every call is serialised by one
// internal mutex. A stream on a child belongs to one thread at a time. A processing run
// owns its container and its streams; the main thread opens its own container for
// viewing.
#pragma once

#include "fftfile/VirtualFile.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ChunkStore;

class VirtualVolume : public std::enable_shared_from_this<VirtualVolume> {
    struct Token {};

public:
    // Marks the database as ours; a file without it never opens as a container.
    static constexpr uint32_t ApplicationId = 0x56544646;
    static constexpr int FormatVersion = 1;
    // The format version of a container being made under a temporary name until it is finished.
    static constexpr int UnfinishedVersion = -1;

    // What SQLite adds to the container's name for its journal: the longest name it makes
    // beside the file (a container is never in WAL mode, and "-wal" and "-shm" are shorter).
    static constexpr char JournalSuffix[] = "-journal";
    // Why no container can be made at path with suffix added to its name (a caller's temporary
    // name): the name with its journal's suffix is longer than the folder's file system takes,
    // or the full path so is longer than SQLite takes; the sizes are those of path without the
    // suffix. Empty when it fits, or when the folder cannot be asked.
    static QString NameProblem(const QString& path, const QString& suffix = {});

    // A new, empty container at path. nullptr when path already names a file (the caller
    // deletes a file it means to replace) or the file cannot be created; why in *failure.
    static std::shared_ptr<VirtualVolume> Create(const QString& path, QString* failure = nullptr);
    // The same, marked unfinished until MarkFinished(): a file that its writer never finished (it
    // was killed) is told from every other by IsUnfinished, and never opens as a container.
    static std::shared_ptr<VirtualVolume> CreateUnfinished(const QString& path, QString* failure = nullptr);
    // path is a regular file, made by CreateUnfinished and never marked finished. Reads only its
    // header, without SQLite: a journal beside it is neither rolled back nor taken.
    static bool IsUnfinished(const QString& path);
    // Why Open gave nothing: not a container of ours at all (missing, empty, garbage,
    // another program's database), one of ours that SQLite cannot read (detail holds its
    // words), or one that another program holds locked while it writes.
    struct OpenFailure {
        enum class Kind { NotAContainer, Damaged, Busy } kind = Kind::NotAContainer;
        QString detail;
    };
    // nullptr when path is not a container that can be read; why goes to *failure. A file
    // without write permission opens read-only.
    static std::shared_ptr<VirtualVolume> Open(const QString& path, OpenFailure* failure = nullptr);
    // How long a connection waits for another one's lock (tests shorten it).
    static void SetBusyTimeout(std::chrono::milliseconds timeout);

    VirtualVolume(Token, const QString& path, std::unique_ptr<ChunkStore> store);
    // Commits what is left and closes; a failure here is lost, so call Close() or
    // Flush() first where it must be reported.
    ~VirtualVolume();
    VirtualVolume(const VirtualVolume&) = delete;
    VirtualVolume& operator=(const VirtualVolume&) = delete;

    const QString& Path() const { return path_; }
    bool IsWritable();

    // Root children, in creation order.
    int64_t Count();
    // Every root child, in creation order, from one query.
    std::vector<VirtualFile> Children();
    // Counted from 0; no result past the last child.
    std::optional<VirtualFile> ChildAt(int64_t index);
    QStringList ChildNames();
    // A reference by name; the child need not exist (VirtualFile::Exists).
    VirtualFile Child(const QString& name);

    // Holds one read transaction while it lives: a series of reads (every channel of a file
    // checked, one channel loaded) then takes the file's lock once, not once per query.
    class ReadScope {
    public:
        explicit ReadScope(VirtualVolume& volume);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        std::shared_ptr<VirtualVolume> volume_;
    };

    // Commits: everything written so far survives a crash. IOException on failure.
    void Flush();
    // A container of CreateUnfinished becomes an FFT file with the next commit.
    void MarkFinished();
    // Drops everything written since the last commit (a copy that failed half-way).
    void Rollback();
    // Commits when the open transaction is older than the commit interval.
    bool CommitIfDue();
    void SetCommitInterval(std::chrono::milliseconds interval);
    // Off: writes never commit; only Flush(), CommitIfDue() and Close() do.
    void SetCommitOnWrite(bool on);
    // Commits and closes; every later use raises IOException.
    void Close();
    // SQLite's words for the last failure it reported on this container ("database or disk
    // is full"), also after it reached the caller through a stream; empty when none.
    QString LastFailure();

    ChunkStore& Store() { return *store_; }

private:
    static std::shared_ptr<VirtualVolume> CreateAs(const QString& path, QString* failure, int version);

    QString path_;
    std::unique_ptr<ChunkStore> store_;
};
