/*
 * Creates and opens the SQLite database behind a container and hands it to a ChunkStore, which
 * VirtualVolume fronts for the rest of the program. Create and CreateUnfinished check the name,
 * then write the application id, version and schema in one transaction, and remove the file on
 * failure. Open reads the header itself to tell a damaged file of ours from a foreign one. It then
 * checks id, version and tables through SQLite before anything is written. Every connection is
 * hardened and takes the shared busy timeout when it opens.
 */
#include "fftfile/VirtualVolume.h"

#include "fftfile/ChunkStore.h"
#include "fftfile/SqliteStatement.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// The database connection, closed unless handed on.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    // After Release the destructor closes nothing; sqlite3_close_v2 on a null handle does nothing.
    sqlite3* Release() { return std::exchange(db, nullptr); }
};

int64_t PragmaValue(sqlite3* db, const char* sql)
{
    SqliteStatement s(db, sql);
    SqliteUse use(s);
    return s.Step() ? s.Int64(0) : 0;
}

// A file's schema is not trusted: no view, trigger or function of its own runs for us.
void Harden(sqlite3* db)
{
    // Defensive mode blocks writes that can corrupt the database file. An untrusted schema keeps
    // its functions out of triggers and views, which are switched off too.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_extended_result_codes(db, 1);
}

// Read only when a connection opens, so a change reaches later connections only.
std::atomic<int> busyTimeoutMs{5000};

void Configure(sqlite3* db)
{
    sqlite3_busy_timeout(db, busyTimeoutMs.load());
    SqliteExec(db, "PRAGMA synchronous = FULL");
    // A negative cache size is in KiB: 32768 KiB, or 32 MiB of page cache per connection.
    SqliteExec(db, "PRAGMA cache_size = -32768");
}

bool HasOurTables(sqlite3* db)
{
    SqliteStatement s(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('child', 'chunk')");
    SqliteUse use(s);
    // Both names must be tables. A database with only one of them, or with a view under either
    // name, fails.
    return s.Step() && s.Int64(0) == 2;
}

QString TooLong(const QString& what, qsizetype bytes, qsizetype most)
{
    // The most shown is never negative: when the added suffixes alone pass the limit, 0 is shown.
    return QStringLiteral("the %1 is too long: it takes %2 bytes, and at most %3 fit")
        .arg(what, QString::number(bytes), QString::number(std::max<qsizetype>(most, 0)));
}

// The full path SQLite makes of a folder (absolute, links resolved); Qt's where SQLite cannot
// tell.
QByteArray SqliteFolderPath(sqlite3_vfs* vfs, const QString& folder)
{
    // Twice the larger of SQLite's limit and 4096, so the buffer holds whatever SQLite writes.
    std::vector<char> full(size_t(std::max(vfs->mxPathname, 4096)) * 2);
    const int rc = vfs->xFullPathname(vfs, QFile::encodeName(folder).constData(), int(full.size()), full.data());
    // Masked to the primary code, so SQLITE_OK_SYMLINK, which reports a resolved link, counts as
    // success.
    if ((rc & 0xff) == SQLITE_OK)
        return QByteArray(full.data());
    return QFile::encodeName(QFileInfo(folder).absoluteFilePath());
}

const char* const kSchema = R"(
CREATE TABLE child(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
                   length INTEGER NOT NULL);
CREATE TABLE chunk(slot INTEGER PRIMARY KEY, data BLOB NOT NULL);
)";

} // namespace

VirtualVolume::VirtualVolume(Token, const QString& path, std::unique_ptr<ChunkStore> store)
    : path_(path), store_(std::move(store))
{
}

VirtualVolume::~VirtualVolume() = default;

QString VirtualVolume::NameProblem(const QString& path, const QString& suffix)
{
    const qsizetype added = QFile::encodeName(suffix).size() + qsizetype(std::strlen(JournalSuffix));
    const QFileInfo info(path);
    // pathconf gives -1 where the folder sets no limit or cannot be queried, and the name check is
    // then skipped.
    const long nameMax = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype name = QFile::encodeName(info.fileName()).size();
    if (nameMax > 0 && name + added > nameMax)
        return TooLong(QStringLiteral("name"), name, nameMax - added);
    // SQLite refuses a file whose journal's full path would pass its limit.
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return {};
    const QByteArray folder = SqliteFolderPath(vfs, info.absolutePath());
    // One separator is counted unless the folder path already ends in one, as the root does.
    const qsizetype full = folder.size() + (folder.endsWith('/') ? 0 : 1) + name;
    if (full + added > vfs->mxPathname)
        return TooLong(QStringLiteral("path"), full, vfs->mxPathname - added);
    return {};
}

std::shared_ptr<VirtualVolume> VirtualVolume::Create(const QString& path, QString* failure)
{
    return CreateAs(path, failure, FormatVersion);
}

std::shared_ptr<VirtualVolume> VirtualVolume::CreateUnfinished(const QString& path, QString* failure)
{
    return CreateAs(path, failure, UnfinishedVersion);
}

std::shared_ptr<VirtualVolume> VirtualVolume::CreateAs(const QString& path, QString* failure, int version)
{
    QString ignored;
    // why refers to the caller's string or to a local one, so later code assigns without testing
    // for null.
    QString& why = failure ? *failure : ignored;
    // An empty path, or any existing entry, is refused, so no file is ever overwritten.
    if (path.isEmpty() || QFileInfo::exists(path)) {
        why = QStringLiteral("a file of that name is already there");
        return nullptr;
    }
    // Else SQLite makes the file and cannot make its journal.
    if (why = NameProblem(path); !why.isEmpty())
        return nullptr;
    // A journal left beside it by a killed run of an earlier file of this name is not
    // taken for this file's: SQLite deletes a journal whose database is empty.
    Connection c;
    const QByteArray native = QFile::encodeName(path);
    if (sqlite3_open_v2(native.constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(c.db));
        return nullptr;
    }
    try {
        Harden(c.db);
        // Set before the first table exists, because that is the only time the page size takes
        // effect.
        SqliteExec(c.db, "PRAGMA page_size = 16384");
        SqliteExec(c.db, "PRAGMA journal_mode = DELETE");
        Configure(c.db);
        // Id, version and schema are committed together, so the database holds all three or none.
        SqliteExec(c.db, "BEGIN");
        SqliteExec(c.db, ("PRAGMA application_id = " + std::to_string(int32_t(ApplicationId))).c_str());
        SqliteExec(c.db, ("PRAGMA user_version = " + std::to_string(version)).c_str());
        SqliteExec(c.db, kSchema);
        SqliteExec(c.db, "COMMIT");
        auto store = std::make_unique<ChunkStore>(c.Release());
        return std::make_shared<VirtualVolume>(Token{}, path, std::move(store));
    } catch (const IOException& e) {
        const auto* sqlite = dynamic_cast<const SqliteException*>(&e);
        why = QString::fromStdString(sqlite ? sqlite->Reason() : std::string(e.what()));
        sqlite3_close_v2(c.Release());
        // The file sqlite3_open_v2 made is removed, so the path check passes on the next attempt.
        QFile::remove(path);
        return nullptr;
    }
}

void VirtualVolume::SetBusyTimeout(std::chrono::milliseconds timeout)
{
    // Negative timeouts become 0, and longer ones stop at INT32_MAX ms.
    busyTimeoutMs.store(int(std::clamp<int64_t>(timeout.count(), 0, INT32_MAX)));
}

// The application id and format version as the database header holds them (big-endian at
// bytes 68 and 60), read without SQLite, so a file of ours that SQLite cannot read is still
// known as ours. Nothing for a file that is no SQLite database.
struct Header {
    uint32_t applicationId = 0;
    int32_t version = 0;
};
static std::optional<Header> ReadHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(100);
    // A file shorter than the 100-byte SQLite header, or without its opening string, is not a
    // database.
    if (head.size() < 100 || !head.startsWith("SQLite format 3"))
        return std::nullopt;
    const auto word = [&](int at) {
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData()) + at;
        // Big-endian: bytes 01 02 03 04 give 0x01020304.
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    return Header{word(68), int32_t(word(60))};
}

static bool HeaderSaysOurs(const QString& path)
{
    const auto header = ReadHeader(path);
    return header && header->applicationId == VirtualVolume::ApplicationId;
}

bool VirtualVolume::IsUnfinished(const QString& path)
{
    const QFileInfo info(path);
    // A link is refused even when it points at a file of ours.
    if (info.isSymLink() || !info.isFile())
        return false;
    const auto header = ReadHeader(path);
    return header && header->applicationId == ApplicationId && header->version == UnfinishedVersion;
}

std::shared_ptr<VirtualVolume> VirtualVolume::Open(const QString& path, OpenFailure* failure)
{
    OpenFailure ignored;
    OpenFailure& why = failure ? *failure : ignored;
    // Reset first, so the returns that set nothing (not a file, not ours) leave it empty.
    why = {};
    if (!QFileInfo(path).isFile())
        return nullptr;
    // Read before SQLite opens the file, so a file SQLite refuses can still be reported as damaged
    // rather than foreign.
    const bool ours = HeaderSaysOurs(path);
    Connection c;
    const QByteArray native = QFile::encodeName(path);
    try {
        // READWRITE without CREATE, so a file removed in the meantime is an error, not a new empty
        // database.
        if (sqlite3_open_v2(native.constData(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            ThrowSqlite(c.db, "Could not open the file");
        Harden(c.db);
        sqlite3_busy_timeout(c.db, busyTimeoutMs.load());
        // Checked before anything else is asked of the file, and nothing is written to a
        // file that turns out not to be ours.
        if (uint32_t(PragmaValue(c.db, "PRAGMA application_id")) != ApplicationId)
            return nullptr;
        // Any version but FormatVersion, UnfinishedVersion included, is refused.
        if (PragmaValue(c.db, "PRAGMA user_version") != FormatVersion || !HasOurTables(c.db)) {
            if (ours)
                why = {OpenFailure::Kind::Damaged, QStringLiteral("its tables are not those of an FFT file")};
            return nullptr;
        }
        Configure(c.db);
        auto store = std::make_unique<ChunkStore>(c.Release());
        // Asked once here, so a failure reading the store's tables is caught below and reported,
        // not met after the volume is handed out.
        store->Count();
        return std::make_shared<VirtualVolume>(Token{}, path, std::move(store));
    } catch (const ContainerBusyException& e) {
        why = {OpenFailure::Kind::Busy, QString::fromStdString(e.what())};
        return nullptr;
    } catch (const SqliteException& e) {
        if (ours)
            why = {OpenFailure::Kind::Damaged, QString::fromStdString(e.Reason())};
        return nullptr;
    } catch (const IOException& e) {
        if (ours)
            why = {OpenFailure::Kind::Damaged, QString::fromStdString(e.what())};
        return nullptr;
    }
}

bool VirtualVolume::IsWritable() { return store_->IsWritable(); }

int64_t VirtualVolume::Count() { return store_->Count(); }

std::optional<VirtualFile> VirtualVolume::ChildAt(int64_t index)
{
    const auto child = store_->ChildAt(index);
    if (!child)
        return std::nullopt;
    return VirtualFile(shared_from_this(), child->second);
}

QStringList VirtualVolume::ChildNames() { return store_->Names(); }

std::vector<VirtualFile> VirtualVolume::Children()
{
    std::vector<VirtualFile> out;
    for (const QString& name : store_->Names())
        out.emplace_back(shared_from_this(), name);
    return out;
}

VirtualFile VirtualVolume::Child(const QString& name) { return VirtualFile(shared_from_this(), name); }

// The shared reference keeps the volume alive for the scope's life. BeginRead and EndRead pair
// through the constructor and destructor.
VirtualVolume::ReadScope::ReadScope(VirtualVolume& volume) : volume_(volume.shared_from_this())
{
    volume_->store_->BeginRead();
}

VirtualVolume::ReadScope::~ReadScope() { volume_->store_->EndRead(); }

void VirtualVolume::Flush() { store_->Commit(); }

void VirtualVolume::MarkFinished() { store_->SetFormatVersion(FormatVersion); }

void VirtualVolume::Rollback() { store_->Rollback(); }

bool VirtualVolume::CommitIfDue() { return store_->CommitIfDue(); }

void VirtualVolume::SetCommitInterval(std::chrono::milliseconds interval) { store_->SetCommitInterval(interval); }

void VirtualVolume::SetCommitOnWrite(bool on) { store_->SetCommitOnWrite(on); }

void VirtualVolume::Close() { store_->Close(); }

QString VirtualVolume::LastFailure() { return QString::fromStdString(store_->LastFailure()); }
