// Which file a name stands for. Two names are the same file when the file is there and both
// lead to the same device and inode, whatever the spelling: a symbolic or hard link, "..", a
// bind mount. For a file not there (yet) only the spelling can tell: canonical paths.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QFileDevice;

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    // Nanoseconds since 1970 where the file system keeps a birth time, else 0: a new file
    // given the inode of a deleted one is then another file.
    int64_t birth = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file path names now, symbolic links followed; none when nothing is there.
std::optional<FileIdentity> IdentityAt(const QString& path);
// The file an open descriptor, or an open file device, refers to; none when it is not open.
std::optional<FileIdentity> IdentityOf(int fd);
std::optional<FileIdentity> IdentityOf(const QFileDevice& file);
// How many names (hard links) the file at path has; 0 when nothing is there.
uint64_t LinkCount(const QString& path);

// Something is at path, symbolic links followed, that is neither a regular file nor a folder: a
// device, a FIFO or a socket. Asked without opening it, which could wait on a FIFO for ever.
bool IsSpecialFile(const QString& path);

// One text per file whatever its spelling, for sets and comparisons: the identity of a file
// that is there, else its PathKey.
QString FileKey(const QString& path);
// One text per place whatever its spelling, whether a file is there or not: the folder's
// canonical path and the name (the cleaned absolute path where the folder is not there).
QString PathKey(const QString& path);
// False when either name is empty.
bool SameFile(const QString& a, const QString& b);
