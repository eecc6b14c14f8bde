#include "platform/OutputClaim.h"

#include "platform/FileIdentity.h"
#include "platform/FileReference.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <mutex>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder's identity and the name: one key for every spelling of the folder.
QString PlaceKey(const QString& path)
{
    const QFileInfo place(QFileInfo(path).absoluteFilePath());
    if (const std::optional<FileIdentity> folder = IdentityAt(place.absolutePath()))
        return QStringLiteral("place ") + QString::number(folder->device) + u' ' + QString::number(folder->inode)
               + u'/' + place.fileName();
    return PathKey(path);
}

QByteArray LockName(const QString& key)
{
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// The folder of the lock files, opened once: $XDG_RUNTIME_DIR/vantorel-outputs, else
// /tmp/vantorel-UID. -1 when it cannot be made, or is not a folder of this user's that only
// this user may enter: anyone else could then take or fake the claims.
int LockFolder()
{
    static const int folder = [] {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray path = runtime.startsWith('/') ? runtime + "/vantorel-outputs"
                                                        : "/tmp/vantorel-" + QByteArray::number(uint(::getuid()));
        ::mkdir(path.constData(), 0700);
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & 077) != 0)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }();
    return folder;
}

enum class Lock { Taken, Busy, Unavailable };

#ifdef F_OFD_SETLK
// Locks of the open file description: two claims in one process conflict as two processes do,
// and a test of the lock takes none that could make a claimer fail.
struct flock WholeFile()
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return whole;
}

Lock TryLock(int fd)
{
    struct flock whole = WholeFile();
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
        return Lock::Taken;
    return errno == EAGAIN || errno == EACCES ? Lock::Busy : Lock::Unavailable;
}

bool LockedByAnother(int fd)
{
    struct flock whole = WholeFile();
    return ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
}
#else
Lock TryLock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    return errno == EWOULDBLOCK ? Lock::Busy : Lock::Unavailable;
}

bool LockedByAnother(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}
#endif

// The open lock file is still the one of that name: its holder removes it as it lets go.
bool StillNamed(int fd, int folder, const QByteArray& name)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

constexpr int kBusy = -2;
constexpr int kTries = 100;

// The lock file of a place, opened and locked; kBusy while another holds it; -1 when no lock can
// be had, and the claim holds within this process only.
int LockPlace(const QByteArray& name)
{
    const int folder = LockFolder();
    for (int tries = 0; folder >= 0 && tries < kTries; ++tries) {
        const int fd = ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        const Lock lock = TryLock(fd);
        if (lock == Lock::Taken && StillNamed(fd, folder, name))
            return fd;
        ::close(fd);
        if (lock != Lock::Taken)
            return lock == Lock::Busy ? kBusy : -1;
    }
    return -1;
}

bool LockedElsewhere(const QByteArray& name)
{
    const int folder = LockFolder();
    for (int tries = 0; folder >= 0 && tries < kTries; ++tries) {
        const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool locked = LockedByAnother(fd);
        const bool named = StillNamed(fd, folder, name);
        ::close(fd);
        if (locked || named)
            return locked;
    }
    return false;
}

// The places this process holds.
std::mutex claimsMutex;
QSet<QString>& Claims()
{
    static QSet<QString> claims;
    return claims;
}

} // namespace

OutputClaim::OutputClaim(const QString& path)
{
    const QString key = PlaceKey(path);
    std::lock_guard lock(claimsMutex);
    if (Claims().contains(key))
        return;
    const int fd = LockPlace(LockName(key));
    if (fd == kBusy)
        return;
    Claims().insert(key);
    key_ = key;
    lock_ = fd;
}

OutputClaim::~OutputClaim() { Release(); }

OutputClaim::OutputClaim(OutputClaim&& other) noexcept
    : key_(std::exchange(other.key_, QString())), lock_(std::exchange(other.lock_, -1))
{
}

OutputClaim& OutputClaim::operator=(OutputClaim&& other) noexcept
{
    if (this != &other) {
        Release();
        key_ = std::exchange(other.key_, QString());
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

bool OutputClaim::Covers(const QString& path) const { return Taken() && key_ == PlaceKey(path); }

void OutputClaim::Release()
{
    if (!Taken())
        return;
    std::lock_guard lock(claimsMutex);
    if (lock_ >= 0) {
        // Removed while still locked: whoever opened it meanwhile sees that it is no longer named.
        ::unlinkat(LockFolder(), LockName(key_).constData(), 0);
        ::close(lock_);
    }
    Claims().remove(key_);
    key_.clear();
    lock_ = -1;
}

bool OutputClaim::Held(const QString& path)
{
    QStringList keys{PlaceKey(path)};
    if (const QString saved = SavedPath(path); saved != path)
        keys << PlaceKey(saved);
    std::lock_guard lock(claimsMutex);
    for (const QString& key : keys) {
        if (Claims().contains(key) || LockedElsewhere(LockName(key)))
            return true;
    }
    return false;
}

QString SavedPath(const QString& path)
{
    QFileInfo file(path);
    if (!file.isSymLink())
        return path;
    int depth = 128;
    while (--depth && file.isSymLink())
        file.setFile(file.symLinkTarget());
    return depth > 0 ? file.filePath() : path;
}

QString BeingWrittenMessage(const QString& path)
{
    return FileReference(path).Name()
           + QStringLiteral(" is being written by a processing run, please select another filename");
}
