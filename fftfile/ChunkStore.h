// The bytes of a container's children, kept in an SQLite database.
//
// Tables: child(id, name, length) lists the children in creation order (AUTOINCREMENT ids
// are never reused); chunk(slot, data) holds their bytes in pieces of ChunkSize bytes,
// slot = child id << 32 | chunk index, so one child's chunks are one key range and a
// whole child reads back in one range scan. A chunk may be shorter than ChunkSize or
// missing; what it does not hold reads as zero bytes up to the child's length.
//
// Writes go to one in-memory tail chunk per child (the chunk last written), so appending
// a waterfall line copies the line and nothing more; tail chunks and lengths reach the
// database at a commit, when a write moves to another chunk, or when too many children
// have a tail. Everything since the last commit lives in one open transaction, begun at
// the first write; Commit() and CommitIfDue() end it. Chunks written are synced behind the
// writer's back as they pile up, so a commit after a long run of lines syncs little.
//
// Used only through VirtualVolume, VirtualFile and ChildDevice. All members are safe to
// call from any thread: one mutex guards the connection and the tails.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class SqliteStatement;
class WriteBehind;

class ChunkStore {
public:
    static constexpr int64_t ChunkSize = 64 * 1024;
    // Largest child: 2^32 chunks fit the slot key; stay well inside it.
    static constexpr int64_t MaxLength = int64_t(1) << 46;
    // Tails kept before all are written out and dropped (64 MiB of chunks).
    static constexpr size_t MaxTails = 1024;

    // Takes the open connection; raises IOException (and closes it) when the schema does
    // not hold the statements it needs.
    explicit ChunkStore(sqlite3* db);
    ~ChunkStore();
    ChunkStore(const ChunkStore&) = delete;
    ChunkStore& operator=(const ChunkStore&) = delete;

    int64_t Count();
    std::optional<std::pair<int64_t, QString>> ChildAt(int64_t index);
    QStringList Names();
    std::optional<int64_t> Find(const QString& name);
    // Raises IOException when the name is taken or empty.
    int64_t CreateChild(const QString& name);
    // -1 when the child no longer exists. A stored length is believed only as far as the
    // child's chunks reach, so a damaged length never makes a reader allocate or read more
    // than the file holds.
    int64_t Length(int64_t id);
    // The length stored for the child, where its chunks end, and whether a chunk before
    // that is missing or short; a child is whole when its chunks hold every byte of its
    // length. IOException when the child is gone.
    struct Extent {
        int64_t stored = 0;
        int64_t held = 0;
        bool hole = false;
        bool Whole() const { return !hole && held == stored; }
    };
    Extent ExtentOf(int64_t id);

    // Bytes read (fewer at the end of the child). IOException when the child is gone.
    int64_t Read(int64_t id, int64_t pos, char* dest, int64_t count);
    void Write(int64_t id, int64_t pos, const char* src, int64_t count);
    void Truncate(int64_t id);
    void Remove(int64_t id);
    // Deletes the child of that name (if any) and creates it anew at the end of the order,
    // holding bytes, as one step: no commit, and no failure part-way, sees it missing. Commits
    // at once unless the commit in the write path is off; then the writer's next commit
    // between its records carries it.
    void Replace(const QString& name, const char* data, int64_t size);

    // For copying: up to maxCount stored chunks at or after chunk index from, in order.
    using Chunk = std::pair<int64_t, std::vector<char>>;
    std::vector<Chunk> ReadChunks(int64_t id, int64_t from, int64_t maxCount);
    void PutChunks(int64_t id, const std::vector<Chunk>& chunks);
    void SetLength(int64_t id, int64_t length);

    // Reads between BeginRead() and its EndRead() share one read transaction, so the file's
    // lock is taken once for all of them, not once for each. Pairs nest; a write in between
    // ends the read transaction and goes on as it would without it.
    void BeginRead();
    void EndRead() noexcept;

    // The database's user_version, written in the open transaction.
    void SetFormatVersion(int version);

    void Commit();
    // Drops everything written since the last commit.
    void Rollback();
    bool CommitIfDue();
    void SetCommitInterval(std::chrono::milliseconds interval);
    void SetCommitOnWrite(bool on);
    bool IsWritable();
    // SQLite's words for the last failure it reported on this connection; empty when none.
    std::string LastFailure();
    // Commits and closes; every later call raises IOException.
    void Close();

private:
    struct Tail {
        int64_t length = 0;
        bool lengthDirty = false;
        int64_t chunkIndex = -1;
        std::vector<char> chunk;
        bool chunkDirty = false;
    };
    struct Statements;

    template <typename F>
    auto Guarded(F&& f);
    void EnsureTransaction();
    void EndReadLocked() noexcept;
    void CommitLocked();
    int64_t LengthLocked(int64_t id);
    int64_t ChunksEndLocked(int64_t id);
    Tail& TailLocked(int64_t id);
    void SelectChunkLocked(int64_t id, Tail& tail, int64_t index);
    void WriteOutLocked(int64_t id, Tail& tail);
    void WriteOutAllLocked();
    void PutChunkLocked(int64_t id, int64_t index, const char* data, int64_t size);
    void RemoveChunksLocked(int64_t id);

    std::mutex mutex_;
    sqlite3* db_;
    std::unique_ptr<Statements> st_;
    std::unique_ptr<WriteBehind> writeBehind_;
    std::unordered_map<int64_t, Tail> tails_;
    bool inTransaction_ = false;
    bool reading_ = false; // a read transaction of BeginRead() is open
    int readDepth_ = 0;
    std::chrono::steady_clock::time_point transactionStart_;
    std::chrono::steady_clock::duration commitInterval_ = std::chrono::seconds(2);
    bool commitOnWrite_ = true;
    std::string failure_;
};
