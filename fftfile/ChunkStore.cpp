/*
 * Every public call runs through Guarded, which takes the mutex, refuses a closed store, and drops
 * the open write transaction and the tails when SQLite fails. Writes land in per-child tails, a
 * chunk buffer plus a length, which WriteOutLocked moves into the chunk and child tables; reads
 * merge stored chunks with the tail. EnsureTransaction opens the one write transaction at the
 * first write, and CommitLocked writes out all tails before COMMIT. BeginRead and EndRead keep a
 * shared read transaction, which a write ends before it takes the write lock.
 */
#include "fftfile/ChunkStore.h"

#include "fftfile/SqliteStatement.h"
#include "platform/Exceptions.h"
#include "platform/WriteBehind.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Shifted left by 32, a larger id would reach the sign bit of the 64-bit slot key.
constexpr int64_t kMaxChildId = 0x7fffffff;
// The low 32 bits of a slot hold the chunk index, so this is both the largest index and the mask
// ChunkIndexOf uses.
constexpr int64_t kLastChunkIndex = 0xffffffff;

int64_t Slot(int64_t id, int64_t index)
{
    // Ids come from the file: one outside the key's room would reach another child's chunks.
    if (id <= 0 || id > kMaxChildId || index < 0 || index > kLastChunkIndex)
        throw IOException("a file id out of range (" + std::to_string(id) + ")");
    // Child 3, chunk 2 gives 0x0000000300000002; all of child 3's chunks lie between Slot(3, 0)
    // and Slot(3, kLastChunkIndex).
    return (id << 32) | index;
}

int64_t ChunkIndexOf(int64_t slot) { return slot & kLastChunkIndex; }

} // namespace

// All statements are prepared together when the store is built, so a schema that lacks a table or
// column fails at once.
struct ChunkStore::Statements {
    // lastChunk gives the child's highest chunk and its size; chunkCounts gives the chunk count
    // and, by summing the 0/1 test length(data) >= ?3, how many are full; range takes ?3 as its
    // LIMIT.
    explicit Statements(sqlite3* db)
        : begin(db, "BEGIN IMMEDIATE"),
          beginRead(db, "BEGIN"),
          commit(db, "COMMIT"),
          count(db, "SELECT count(*) FROM child"),
          childAt(db, "SELECT id, name FROM child ORDER BY id LIMIT 1 OFFSET ?1"),
          names(db, "SELECT name FROM child ORDER BY id"),
          find(db, "SELECT id FROM child WHERE name = ?1"),
          insert(db, "INSERT INTO child(name, length) VALUES(?1, 0)"),
          remove(db, "DELETE FROM child WHERE id = ?1"),
          length(db, "SELECT length FROM child WHERE id = ?1"),
          setLength(db, "UPDATE child SET length = ?2 WHERE id = ?1"),
          loadChunk(db, "SELECT data FROM chunk WHERE slot = ?1"),
          putChunk(db, "INSERT OR REPLACE INTO chunk(slot, data) VALUES(?1, ?2)"),
          range(db, "SELECT slot, data FROM chunk WHERE slot BETWEEN ?1 AND ?2 ORDER BY slot LIMIT ?3"),
          removeChunks(db, "DELETE FROM chunk WHERE slot BETWEEN ?1 AND ?2"),
          lastChunk(db, "SELECT slot, length(data) FROM chunk WHERE slot BETWEEN ?1 AND ?2 ORDER BY slot DESC "
                        "LIMIT 1"),
          chunkCounts(db, "SELECT count(*), total(length(data) >= ?3) FROM chunk WHERE slot BETWEEN ?1 AND ?2")
    {
    }
    SqliteStatement begin, beginRead, commit, count, childAt, names, find, insert, remove, length, setLength,
        loadChunk, putChunk, range, removeChunks, lastChunk, chunkCounts;
};

// From here the store owns db: when preparing fails, the connection is closed before the exception
// moves on.
ChunkStore::ChunkStore(sqlite3* db) : db_(db)
{
    try {
        st_ = std::make_unique<Statements>(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
}

ChunkStore::~ChunkStore()
{
    try {
        Close();
    } catch (const IOException&) {
        // Close has closed the connection all the same; what it could not commit is gone.
    }
}

// Locks. When SQLite fails inside the open transaction (a full disk, an I/O error) the
// transaction is rolled back, if SQLite has not done so itself, and the tails go with it: the
// file keeps what was last committed, and nothing written since (part of a line, perhaps)
// can reach it through a later commit.
template <typename F>
auto ChunkStore::Guarded(F&& f)
{
    std::lock_guard lock(mutex_);
    if (!db_)
        throw IOException("The FFT file is closed");
    try {
        return f();
    } catch (const SqliteException& e) {
        // Kept for LastFailure.
        failure_ = e.Reason();
        if (inTransaction_) {
            // With autocommit on, SQLite has already ended the transaction, and a second ROLLBACK
            // would only fail.
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            inTransaction_ = false;
            tails_.clear();
        }
        throw;
    } catch (const IOException&) {
        // Any other failure leaves the transaction open, unless SQLite has ended it; then the
        // tails held bytes that went with it.
        if (inTransaction_ && sqlite3_get_autocommit(db_)) {
            inTransaction_ = false;
            tails_.clear();
        }
        throw;
    }
}

int64_t ChunkStore::Count()
{
    return Guarded([&] {
        SqliteUse q(st_->count);
        // count(*) returns a row; without one the count is taken as 0.
        return q->Step() ? q->Int64(0) : 0;
    });
}

std::optional<std::pair<int64_t, QString>> ChunkStore::ChildAt(int64_t index)
{
    return Guarded([&]() -> std::optional<std::pair<int64_t, QString>> {
        if (index < 0)
            return std::nullopt;
        SqliteUse q(st_->childAt);
        q->Bind(1, index);
        if (!q->Step())
            return std::nullopt;
        return std::make_pair(q->Int64(0), q->Text(1));
    });
}

QStringList ChunkStore::Names()
{
    return Guarded([&] {
        QStringList out;
        SqliteUse q(st_->names);
        while (q->Step())
            out << q->Text(0);
        return out;
    });
}

std::optional<int64_t> ChunkStore::Find(const QString& name)
{
    return Guarded([&]() -> std::optional<int64_t> {
        SqliteUse q(st_->find);
        q->Bind(1, name);
        if (!q->Step())
            return std::nullopt;
        return q->Int64(0);
    });
}

int64_t ChunkStore::CreateChild(const QString& name)
{
    return Guarded([&] {
        if (name.isEmpty())
            throw IOException("A file in the FFT file needs a name");
        EnsureTransaction();
        st_->insert.Bind(1, name).Run();
        const int64_t id = sqlite3_last_insert_rowid(db_);
        // Called only for its range check: an id the slot key cannot hold raises here, not at the
        // child's first write.
        Slot(id, 0);
        return id;
    });
}

int64_t ChunkStore::Length(int64_t id)
{
    return Guarded([&] { return LengthLocked(id); });
}

int64_t ChunkStore::LengthLocked(int64_t id)
{
    // A tail's length includes bytes not yet written out, so it wins over the stored one.
    if (auto t = tails_.find(id); t != tails_.end())
        return t->second.length;
    int64_t stored = 0;
    {
        SqliteUse q(st_->length);
        q->Bind(1, id);
        if (!q->Step())
            return -1;
        stored = std::clamp<int64_t>(q->Int64(0), 0, MaxLength);
    }
    // A stored 0 skips the chunk query. Otherwise, a stored 200000 with chunk 0 full and chunk 1
    // holding 4000 bytes gives min(200000, 65536 + 4000) = 69536.
    return stored == 0 ? 0 : std::min(stored, ChunksEndLocked(id));
}

// Where the child's last stored chunk ends; 0 without chunks.
int64_t ChunkStore::ChunksEndLocked(int64_t id)
{
    SqliteUse q(st_->lastChunk);
    q->Bind(1, Slot(id, 0)).Bind(2, Slot(id, kLastChunkIndex));
    if (!q->Step())
        return 0;
    // A last chunk of index 2 holding 100 bytes ends at 2 * 65536 + 100 = 131172; a blob longer
    // than ChunkSize counts as ChunkSize.
    return ChunkIndexOf(q->Int64(0)) * ChunkSize + std::clamp<int64_t>(q->Int64(1), 0, ChunkSize);
}

ChunkStore::Extent ChunkStore::ExtentOf(int64_t id)
{
    return Guarded([&] {
        // Pending bytes go to the database first so the counts see them; the tail is then dropped
        // and is reloaded at the next write.
        if (auto t = tails_.find(id); t != tails_.end() && (t->second.chunkDirty || t->second.lengthDirty))
            WriteOutLocked(id, t->second);
        tails_.erase(id);
        Extent e;
        {
            SqliteUse q(st_->length);
            q->Bind(1, id);
            if (!q->Step())
                throw IOException("The file no longer exists in the FFT file");
            // Left unclamped, so Whole() compares the raw stored value with what the chunks hold.
            e.stored = q->Int64(0);
        }
        const int64_t end = ChunksEndLocked(id);
        SqliteUse q(st_->chunkCounts);
        q->Bind(1, Slot(id, 0)).Bind(2, Slot(id, kLastChunkIndex)).Bind(3, ChunkSize);
        const int64_t count = q->Step() ? q->Int64(0) : 0;
        const int64_t full = q->Int64(1);
        // Chunks 0 .. n-1 all there and all full but the last: the bytes run without a hole.
        const int64_t chunks = end == 0 ? 0 : (end - 1) / ChunkSize + 1;
        e.hole = count != chunks || full < count - 1;
        // Bytes past the stored length are not the child's.
        e.held = std::clamp<int64_t>(e.stored, 0, end);
        return e;
    });
}

int64_t ChunkStore::Read(int64_t id, int64_t pos, char* dest, int64_t count)
{
    return Guarded([&]() -> int64_t {
        const int64_t length = LengthLocked(id);
        if (length < 0)
            throw IOException("The file no longer exists in the FFT file");
        // The length includes the tail, so bytes written but not yet committed can be read.
        if (pos < 0 || count <= 0 || pos >= length)
            return 0;
        count = std::min(count, length - pos);
        // Zeroed first, so missing chunks and the missing end of a short chunk read as zero bytes.
        std::memset(dest, 0, size_t(count));
        const int64_t end = pos + count;
        // The chunk indexes covering [pos, end): pos 65000 with count 1000 gives first 0 and last
        // 1.
        const int64_t first = pos / ChunkSize, last = (end - 1) / ChunkSize;

        auto copy = [&](int64_t index, const char* data, int64_t size) {
            const int64_t start = index * ChunkSize;
            const int64_t from = std::max(pos, start);
            // A blob longer than ChunkSize is cut to ChunkSize; from >= to when the chunk holds
            // nothing in the range.
            const int64_t to = std::min(end, start + std::min(size, ChunkSize));
            if (data && from < to)
                std::memcpy(dest + (from - pos), data + (from - start), size_t(to - from));
        };
        {
            SqliteUse q(st_->range);
            q->Bind(1, Slot(id, first)).Bind(2, Slot(id, last)).Bind(3, last - first + 1);
            while (q->Step())
                copy(ChunkIndexOf(q->Int64(0)), q->BlobData(1), q->BlobSize(1));
        }
        // The tail is copied after the stored chunks, over any stored copy of the same chunk,
        // because it may hold newer bytes not yet written out.
        if (auto t = tails_.find(id); t != tails_.end() && t->second.chunkIndex >= first
            && t->second.chunkIndex <= last)
            copy(t->second.chunkIndex, t->second.chunk.data(), int64_t(t->second.chunk.size()));
        return count;
    });
}

void ChunkStore::Write(int64_t id, int64_t pos, const char* src, int64_t count)
{
    Guarded([&] {
        if (count <= 0)
            return;
        // Written as MaxLength - count so that pos + count cannot overflow.
        if (pos < 0 || pos > MaxLength - count)
            throw IOException("A file in the FFT file cannot grow that large");
        EnsureTransaction();
        Tail& tail = TailLocked(id);
        const int64_t end = pos + count;
        while (count > 0) {
            // pos 65530 with count 10 puts 6 bytes in chunk 0 at offset 65530, then 4 bytes in
            // chunk 1 at offset 0.
            const int64_t index = pos / ChunkSize, offset = pos % ChunkSize;
            const int64_t n = std::min(count, ChunkSize - offset);
            SelectChunkLocked(id, tail, index);
            // Writing past a short chunk's end fills the gap with zeros, the same bytes a read
            // would have shown there.
            if (int64_t(tail.chunk.size()) < offset + n)
                tail.chunk.resize(size_t(offset + n), 0);
            std::memcpy(tail.chunk.data() + offset, src, size_t(n));
            tail.chunkDirty = true;
            pos += n;
            src += n;
            count -= n;
        }
        // A write inside the child leaves the length alone; only a write past the end grows it.
        if (end > tail.length) {
            tail.length = end;
            tail.lengthDirty = true;
        }
        // Once the transaction is older than the interval, the write commits it; with
        // commitOnWrite_ off, only Commit or CommitIfDue end it.
        if (commitOnWrite_ && std::chrono::steady_clock::now() - transactionStart_ >= commitInterval_)
            CommitLocked();
    });
}

ChunkStore::Tail& ChunkStore::TailLocked(int64_t id)
{
    if (auto t = tails_.find(id); t != tails_.end())
        return t->second;
    // A new tail starts at the believed length with chunkIndex -1, so its first SelectChunkLocked
    // loads from the database.
    const int64_t length = LengthLocked(id);
    if (length < 0)
        throw IOException("The file no longer exists in the FFT file");
    // At the cap, all tails are written out and dropped, which keeps buffered chunks near
    // MaxTails; the new tail is then the only one.
    if (tails_.size() >= MaxTails) {
        WriteOutAllLocked();
        tails_.clear();
    }
    Tail& tail = tails_[id];
    tail.length = length;
    tail.chunk.reserve(size_t(ChunkSize));
    return tail;
}

void ChunkStore::SelectChunkLocked(int64_t id, Tail& tail, int64_t index)
{
    if (tail.chunkIndex == index)
        return;
    // The buffer is about to be reused, so its chunk, and any dirty length, must reach the table
    // first.
    WriteOutLocked(id, tail);
    tail.chunk.clear();
    SqliteUse q(st_->loadChunk);
    q->Bind(1, Slot(id, index));
    if (q->Step() && q->BlobData(0))
        tail.chunk.assign(q->BlobData(0), q->BlobData(0) + std::min(q->BlobSize(0), ChunkSize));
    tail.chunkIndex = index;
    tail.chunkDirty = false;
}

void ChunkStore::WriteOutLocked(int64_t id, Tail& tail)
{
    // Everything here stays inside the open transaction; nothing is committed.
    if (tail.chunkDirty) {
        PutChunkLocked(id, tail.chunkIndex, tail.chunk.data(), int64_t(tail.chunk.size()));
        tail.chunkDirty = false;
    }
    if (tail.lengthDirty) {
        st_->setLength.Bind(1, id).Bind(2, tail.length).Run();
        tail.lengthDirty = false;
    }
}

void ChunkStore::PutChunkLocked(int64_t id, int64_t index, const char* data, int64_t size)
{
    st_->putChunk.Bind(1, Slot(id, index)).BindBlob(2, data, size).Run();
    // Made on the first stored chunk, from the main database's path, or an empty text when SQLite
    // gives none; each chunk's size is then passed to it.
    if (!writeBehind_) {
        const char* path = sqlite3_db_filename(db_, "main");
        writeBehind_ = std::make_unique<WriteBehind>(path ? path : "");
    }
    writeBehind_->Wrote(size);
}

void ChunkStore::WriteOutAllLocked()
{
    for (auto& [id, tail] : tails_)
        WriteOutLocked(id, tail);
}

void ChunkStore::RemoveChunksLocked(int64_t id)
{
    st_->removeChunks.Bind(1, Slot(id, 0)).Bind(2, Slot(id, kLastChunkIndex)).Run();
    // The tail goes too, so no later write-out puts back a chunk that was just deleted.
    tails_.erase(id);
}

void ChunkStore::Truncate(int64_t id)
{
    Guarded([&] {
        EnsureTransaction();
        // LengthLocked gives -1 for a child with no row.
        if (LengthLocked(id) < 0)
            throw IOException("The file no longer exists in the FFT file");
        RemoveChunksLocked(id);
        st_->setLength.Bind(1, id).Bind(2, int64_t(0)).Run();
    });
}

void ChunkStore::Remove(int64_t id)
{
    Guarded([&] {
        EnsureTransaction();
        // Chunks first, then the child's row; an id with no row deletes nothing and raises
        // nothing.
        RemoveChunksLocked(id);
        st_->remove.Bind(1, id).Run();
    });
}

void ChunkStore::Replace(const QString& name, const char* data, int64_t size)
{
    Guarded([&] {
        if (name.isEmpty())
            throw IOException("A file in the FFT file needs a name");
        if (size < 0 || size > MaxLength)
            throw IOException("A file in the FFT file cannot grow that large");
        EnsureTransaction();
        std::optional<int64_t> old;
        {
            SqliteUse q(st_->find);
            q->Bind(1, name);
            if (q->Step())
                old = q->Int64(0);
        }
        // The old child's pending bytes go to the database first, so a rollback keeps them.
        if (old)
            if (auto t = tails_.find(*old); t != tails_.end())
                WriteOutLocked(*old, t->second);
        // The savepoint nests inside the open transaction, so a failure undoes only the delete and
        // the re-creation, and leaves earlier writes and the old child as they were.
        SqliteExec(db_, "SAVEPOINT replace_child");
        try {
            if (old) {
                RemoveChunksLocked(*old);
                st_->remove.Bind(1, *old).Run();
            }
            st_->insert.Bind(1, name).Run();
            const int64_t id = sqlite3_last_insert_rowid(db_);
            // Chunks go straight to the table, not through a tail: 150000 bytes become chunks 0
            // and 1 of 65536 bytes and chunk 2 of 18928.
            for (int64_t at = 0; at < size; at += ChunkSize)
                PutChunkLocked(id, at / ChunkSize, data + at, std::min(ChunkSize, size - at));
            st_->setLength.Bind(1, id).Bind(2, size).Run();
            SqliteExec(db_, "RELEASE replace_child");
        } catch (const IOException&) {
            // When SQLite has rolled back the whole transaction, no savepoint is left to undo.
            if (!sqlite3_get_autocommit(db_)) {
                sqlite3_exec(db_, "ROLLBACK TO replace_child", nullptr, nullptr, nullptr);
                sqlite3_exec(db_, "RELEASE replace_child", nullptr, nullptr, nullptr);
            }
            throw;
        }
        if (commitOnWrite_)
            CommitLocked();
    });
}

std::vector<ChunkStore::Chunk> ChunkStore::ReadChunks(int64_t id, int64_t from, int64_t maxCount)
{
    return Guarded([&] {
        std::vector<Chunk> out;
        // Pending bytes are written out so the copy sees them; unlike ExtentOf, this keeps the
        // tail.
        if (auto t = tails_.find(id); t != tails_.end() && (t->second.chunkDirty || t->second.lengthDirty))
            WriteOutLocked(id, t->second);
        // Slot would raise for a start past the key's room; such a start just finds no chunks.
        if (from > kLastChunkIndex)
            return out;
        SqliteUse q(st_->range);
        q->Bind(1, Slot(id, from)).Bind(2, Slot(id, kLastChunkIndex)).Bind(3, maxCount);
        while (q->Step()) {
            const char* data = q->BlobData(1);
            const int64_t size = std::min(q->BlobSize(1), ChunkSize);
            out.emplace_back(ChunkIndexOf(q->Int64(0)), data ? std::vector<char>(data, data + size) : std::vector<char>());
        }
        return out;
    });
}

void ChunkStore::PutChunks(int64_t id, const std::vector<Chunk>& chunks)
{
    Guarded([&] {
        EnsureTransaction();
        // The tail is dropped without being written out, so its buffered bytes cannot later
        // overwrite the chunks put here; its pending length goes too, which SetLength then sets.
        tails_.erase(id);
        for (const auto& [index, data] : chunks)
            PutChunkLocked(id, index, data.data(), int64_t(data.size()));
    });
}

void ChunkStore::SetLength(int64_t id, int64_t length)
{
    Guarded([&] {
        EnsureTransaction();
        // Dropping the tail keeps its buffered length from replacing this one at the next
        // write-out.
        tails_.erase(id);
        st_->setLength.Bind(1, id).Bind(2, std::clamp<int64_t>(length, 0, MaxLength)).Run();
    });
}

void ChunkStore::BeginRead()
{
    Guarded([&] {
        // Only the outermost BeginRead opens a transaction, and only when none is open; the depth
        // still counts when none was opened, so EndRead calls stay paired.
        if (readDepth_ == 0 && !inTransaction_ && sqlite3_get_autocommit(db_)) {
            st_->beginRead.Run();
            reading_ = true;
        }
        ++readDepth_;
    });
}

void ChunkStore::EndRead() noexcept
{
    std::lock_guard lock(mutex_);
    if (readDepth_ > 0 && --readDepth_ == 0)
        EndReadLocked();
}

void ChunkStore::EndReadLocked() noexcept
{
    // reading_ is cleared in every case; nothing is ended when no read transaction was opened, the
    // store is closed, or SQLite has already ended the transaction.
    if (!std::exchange(reading_, false) || !db_ || sqlite3_get_autocommit(db_))
        return;
    // Nothing was written: ending it only lets the shared lock go.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void ChunkStore::EnsureTransaction()
{
    if (inTransaction_)
        return;
    // A write takes the file's write lock at once (BEGIN IMMEDIATE), never by raising the
    // shared lock of a read, which another writer could refuse without waiting.
    EndReadLocked();
    st_->begin.Run();
    inTransaction_ = true;
    // The commit interval runs from here.
    transactionStart_ = std::chrono::steady_clock::now();
}

void ChunkStore::CommitLocked()
{
    if (!inTransaction_)
        return;
    // Tails are written out first so their bytes land in this commit.
    WriteOutAllLocked();
    st_->commit.Run();
    // When COMMIT raises an SqliteException, inTransaction_ is still set, so Guarded rolls back
    // and drops the tails.
    inTransaction_ = false;
    // Clean tails stay for the next line; too many are dropped here, when it costs nothing.
    if (tails_.size() >= MaxTails)
        tails_.clear();
}

void ChunkStore::SetFormatVersion(int version)
{
    Guarded([&] {
        EnsureTransaction();
        SqliteExec(db_, ("PRAGMA user_version = " + std::to_string(version)).c_str());
    });
}

void ChunkStore::Commit()
{
    Guarded([&] { CommitLocked(); });
}

void ChunkStore::Rollback()
{
    Guarded([&] {
        // Tails go even when no transaction is open; clean tails are just reloaded at the next
        // write.
        tails_.clear();
        if (!inTransaction_)
            return;
        inTransaction_ = false;
        // SQLite may have rolled back on its own already (a full disk).
        if (!sqlite3_get_autocommit(db_))
            SqliteExec(db_, "ROLLBACK");
    });
}

bool ChunkStore::CommitIfDue()
{
    return Guarded([&] {
        // Without an open transaction, or before the interval has passed, nothing is committed and
        // false is returned.
        if (!inTransaction_ || std::chrono::steady_clock::now() - transactionStart_ < commitInterval_)
            return false;
        CommitLocked();
        return true;
    });
}

void ChunkStore::SetCommitInterval(std::chrono::milliseconds interval)
{
    std::lock_guard lock(mutex_);
    commitInterval_ = interval;
}

void ChunkStore::SetCommitOnWrite(bool on)
{
    std::lock_guard lock(mutex_);
    commitOnWrite_ = on;
}

bool ChunkStore::IsWritable()
{
    return Guarded([&] { return sqlite3_db_readonly(db_, "main") == 0; });
}

std::string ChunkStore::LastFailure()
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void ChunkStore::Close()
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return;
    // The connection closes whether or not the last commit goes through.
    auto release = [&] {
        inTransaction_ = false;
        reading_ = false;
        tails_.clear();
        st_.reset();
        // The statements go before the connection they were prepared on.
        sqlite3_close_v2(std::exchange(db_, nullptr));
        writeBehind_.reset();
    };
    try {
        // Only an open write transaction is written out and committed; an open read transaction is
        // just marked ended.
        if (inTransaction_) {
            WriteOutAllLocked();
            st_->commit.Run();
        }
    } catch (const IOException&) {
        release();
        throw;
    }
    release();
}
