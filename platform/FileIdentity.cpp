/*
 * Reduces a path or an open descriptor to a device and inode, plus a birth time on Linux when the
 * file system reports one, and builds the text keys used to compare files. On Linux statx supplies
 * all three; elsewhere stat and fstat fill only device and inode, leaving birth 0. FileKey prefers
 * that identity and falls back to PathKey, which canonicalises only the containing folder, when
 * nothing is at the name.
 */
#include "platform/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

#ifdef __linux__
// flags: 0 to follow links at path, AT_EMPTY_PATH to ask about dirFd itself.
std::optional<FileIdentity> Identity(int dirFd, const char* path, int flags)
{
    struct statx info {};
    if (::statx(dirFd, path, flags, STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileIdentity id{uint64_t(makedev(info.stx_dev_major, info.stx_dev_minor)), uint64_t(info.stx_ino), 0};
    // The file system may not supply the birth time that was asked for; the mask tells, and birth
    // then stays 0.
    if (info.stx_mask & STATX_BTIME)
        id.birth = int64_t(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
    return id;
}
#else
std::optional<FileIdentity> Identity(int rc, const struct stat& info)
{
    if (rc != 0)
        return std::nullopt;
    return FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino), 0};
}
#endif

} // namespace

std::optional<FileIdentity> IdentityAt(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef __linux__
    return Identity(AT_FDCWD, QFile::encodeName(path).constData(), 0);
#else
    struct stat info {};
    return Identity(::stat(QFile::encodeName(path).constData(), &info), info);
#endif
}

std::optional<FileIdentity> IdentityOf(const QFileDevice& file)
{
    // A closed device has no handle, so -1 leads to the empty result below.
    return IdentityOf(file.isOpen() ? file.handle() : -1);
}

std::optional<FileIdentity> IdentityOf(int fd)
{
    if (fd < 0)
        return std::nullopt;
#ifdef __linux__
    // An empty path with AT_EMPTY_PATH makes statx describe the descriptor itself rather than a
    // name under it.
    return Identity(fd, "", AT_EMPTY_PATH);
#else
    struct stat info {};
    return Identity(::fstat(fd, &info), info);
#endif
}

uint64_t LinkCount(const QString& path)
{
    struct stat info {};
    // stat follows symbolic links, so this counts the names of the target.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return uint64_t(info.st_nlink);
}

bool IsSpecialFile(const QString& path)
{
    struct stat info {};
    // Because stat follows links, a link to a FIFO counts as special, while a dangling link counts
    // as nothing there.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)
           && !S_ISDIR(info.st_mode);
}

QString FileKey(const QString& path)
{
    if (const std::optional<FileIdentity> id = IdentityAt(path))
        return QStringLiteral("file %1 %2 %3").arg(id->device).arg(id->inode).arg(id->birth);
    // Paths are absolute, so they never read as an identity.
    return PathKey(path);
}

QString PathKey(const QString& path)
{
    // Only the folder is canonicalised, not the last name, so a symbolic link keeps its own name
    // and a missing file still gets a key; e.g. /a/./b/../c.txt cleans to /a/c.txt, then /a is
    // resolved.
    const QFileInfo clean(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString folder = QFileInfo(clean.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? clean.absoluteFilePath() : QDir(folder).filePath(clean.fileName());
}

bool SameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && FileKey(a) == FileKey(b);
}
