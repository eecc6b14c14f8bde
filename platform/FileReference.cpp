/*
 * Answers questions about one stored path by asking QFileInfo, QDir or, for raw names, POSIX
 * directory calls each time; the path is the only state. The constructor is where paths are
 * normalised, and Parent and Child build new references through it, so each holds an absolute,
 * cleaned path with '/' separators. UndecodableChildNames reads the folder with opendir and
 * readdir because it needs the raw bytes of each name rather than decoded text.
 */
#include "platform/FileReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

FileReference::FileReference(const QString& path)
{
    // QDir::absolutePath resolves a relative path against the working folder, then cleanPath
    // removes '.', '..' and doubled separators; an empty path stays empty, keeping the reference
    // invalid.
    if (!path.isEmpty())
        path_ = QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

QString FileReference::Name() const { return QFileInfo(path_).fileName(); }

QString FileReference::NativePath() const { return QDir::toNativeSeparators(path_); }

bool FileReference::Exists() const { return IsValid() && QFileInfo::exists(path_); }

bool FileReference::IsFolder() const { return IsValid() && QFileInfo(path_).isDir(); }

uint64_t FileReference::Length() const
{
    if (!IsValid())
        return 0;
    const QFileInfo info(path_);
    return info.isFile() ? uint64_t(info.size()) : 0;
}

std::optional<QDateTime> FileReference::CreationDate() const
{
    if (!Exists())
        return std::nullopt;
    const QFileInfo info(path_);
    const QDateTime born = info.birthTime();
    // Where the file system keeps no birth time, birthTime() is invalid and the modification date
    // is used.
    return born.isValid() ? born : info.lastModified();
}

std::optional<QDateTime> FileReference::ModificationDate() const
{
    if (!Exists())
        return std::nullopt;
    return QFileInfo(path_).lastModified();
}

FileReference FileReference::Parent() const
{
    // The root gives an invalid reference rather than itself, so climbing with Parent() stops.
    if (!IsValid() || QDir(path_).isRoot())
        return {};
    return FileReference(QFileInfo(path_).path());
}

FileReference FileReference::Child(const QString& name) const
{
    if (!IsValid())
        return {};
    // The joined path goes through the constructor, so a name such as ".." is cleaned away:
    // Child("..") of /a/b gives /a.
    return FileReference(path_ + u'/' + name);
}

std::vector<FileReference> FileReference::Children() const
{
    std::vector<FileReference> out;
    if (!IsFolder())
        return out;
    const QDir dir(path_);
    // Hidden and system entries are included, and QDir::Name gives the same order on every call.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    out.reserve(size_t(names.size()));
    for (const QString& name : names)
        out.push_back(Child(name));
    return out;
}

std::vector<QByteArray> FileReference::UndecodableChildNames() const
{
    std::vector<QByteArray> out;
    if (!IsFolder())
        return out;
    DIR* dir = ::opendir(QFile::encodeName(path_).constData());
    if (!dir)
        return out;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // A fresh stateless decoder for each entry, so an error in one name never carries into the
        // next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString decoded = utf8(name);
        if (!utf8.hasError())
            continue;
        struct stat info {};
        // With flags 0 fstatat follows links, so a symbolic link to a folder is skipped like a
        // folder; an entry that cannot be examined is kept.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))
            continue;
        out.push_back(name);
    }
    ::closedir(dir);
    // readdir order depends on the file system; sorting the raw bytes makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool FileReference::Delete() const
{
    if (!IsValid())
        return false;
    const QFileInfo info(path_);
    // A symbolic link to a folder is removed as a link by QFile::remove, never through rmdir on
    // its target; rmdir fails on a folder that is not empty.
    if (info.isDir() && !info.isSymLink())
        return QDir().rmdir(path_);
    return QFile::remove(path_);
}

QString WithDefaultExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || extension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // suffix() is empty for a name ending in '.', so that case reaches here and only the extension
    // is appended.
    return path.endsWith(u'.') ? path + extension : path + u'.' + extension;
}
