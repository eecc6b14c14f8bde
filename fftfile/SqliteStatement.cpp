/*
 * Wraps SQLite's C calls so that every failure becomes an exception. ThrowSqlite turns the
 * connection's last error into ContainerBusyException or SqliteException. SqliteStatement prepares
 * once, then binds, steps and reads columns, with Run and SqliteUse resetting it after each use.
 * Text and blob columns point into memory SQLite owns until the next step or reset.
 */
#include "fftfile/SqliteStatement.h"

#include "platform/Exceptions.h"

void ThrowSqlite(sqlite3* db, const std::string& what)
{
    const char* file = sqlite3_db_filename(db, "main");
    // Harden turns extended result codes on, so only the low byte gives the primary code.
    // SQLITE_BUSY_SNAPSHOT, for one, masks to SQLITE_BUSY.
    const int code = sqlite3_errcode(db) & 0xff;
    const std::string reason = sqlite3_errmsg(db);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        throw ContainerBusyException(what + ": " + reason, reason);
    // The database's file name is appended only when SQLite knows one. The reason kept apart stays
    // SQLite's bare words, for messages.
    throw SqliteException(what + ": " + reason + (file && *file ? std::string(" (") + file + ")" : ""), reason);
}

void SqliteExec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowSqlite(db, std::string("Could not run ") + sql);
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db)
{
    // PERSISTENT tells SQLite the statement is kept and reused many times.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        ThrowSqlite(db, "Could not prepare a statement");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::Bind(int index, int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        ThrowSqlite(db_, "Could not bind a value");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because utf8 is destroyed when this method
    // returns.
    if (sqlite3_bind_text64(stmt_, index, utf8.constData(), uint64_t(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        ThrowSqlite(db_, "Could not bind a name");
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const char* data, int64_t size)
{
    // A zero-length blob must still be a blob, not NULL.
    static const char empty = 0;
    // SQLITE_STATIC binds without a copy, so the caller's bytes must stay valid until the
    // statement is reset or rebound.
    if (sqlite3_bind_blob64(stmt_, index, size > 0 ? data : &empty, uint64_t(size), SQLITE_STATIC) != SQLITE_OK)
        ThrowSqlite(db_, "Could not bind data");
    return *this;
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ThrowSqlite(db_, "Could not access the container");
}

void SqliteStatement::Run()
{
    SqliteUse use(*this);
    while (Step()) {
    }
}

void SqliteStatement::Reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int64_t SqliteStatement::Int64(int column) const { return sqlite3_column_int64(stmt_, column); }

QString SqliteStatement::Text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
}

const char* SqliteStatement::BlobData(int column) const
{
    return static_cast<const char*>(sqlite3_column_blob(stmt_, column));
}

int64_t SqliteStatement::BlobSize(int column) const { return sqlite3_column_bytes(stmt_, column); }
