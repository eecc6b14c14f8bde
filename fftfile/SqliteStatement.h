// A prepared SQLite statement that resets itself after every use, so no statement of
// ours keeps a read transaction open behind the caller's back. Failures raise IOException.
#pragma once

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sqlite3.h>
#include <string>

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds start afresh on every use; each returns *this so a use reads as one line.
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, const QString& text);
    SqliteStatement& BindBlob(int index, const char* data, int64_t size);

    // True while a row is available. Finishing (or abandoning) a use must end in Reset.
    bool Step();
    // Runs a statement that returns no row (or whose rows do not matter) and resets it.
    void Run();
    void Reset();

    int64_t Int64(int column) const;
    QString Text(int column) const;
    const char* BlobData(int column) const;
    int64_t BlobSize(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when a use ends, by any way out.
class SqliteUse {
public:
    explicit SqliteUse(SqliteStatement& s) : s_(s) {}
    ~SqliteUse() { s_.Reset(); }
    SqliteStatement* operator->() { return &s_; }

private:
    SqliteStatement& s_;
};

// A failure SQLite reported; reason is SQLite's own words ("database disk image is malformed").
class SqliteException : public IOException {
public:
    SqliteException(const std::string& what, const std::string& reason) : IOException(what), reason_(reason) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// Another connection holds the database locked past the busy timeout: in practice another
// program writing the file.
class ContainerBusyException : public SqliteException {
public:
    using SqliteException::SqliteException;
};

// Runs a statement without results; raises IOException with SQLite's message on failure
// (ContainerBusyException when the database stayed locked).
void SqliteExec(sqlite3* db, const char* sql);
[[noreturn]] void ThrowSqlite(sqlite3* db, const std::string& what);
