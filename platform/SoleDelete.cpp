#include "platform/SoleDelete.h"

#include <QFile>

#ifdef __linux__
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef __linux__
namespace {

class LeaseHold {
public:
    explicit LeaseHold(const QByteArray& path) : fd_(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)) {}
    ~LeaseHold()
    {
        if (fd_ < 0)
            return;
        if (leased_)
            ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        ::close(fd_);
    }
    LeaseHold(const LeaseHold&) = delete;
    LeaseHold& operator=(const LeaseHold&) = delete;

    int Fd() const { return fd_; }
    // 0, or the errno of the refusal.
    int Take()
    {
        // An open by another program while the lease is held signals the holder; SIGIO would
        // end this program, SIGURG is ignored unless someone asks for it.
        if (::fcntl(fd_, F_SETSIG, SIGURG) != 0)
            return errno;
        if (::fcntl(fd_, F_SETLEASE, F_WRLCK) != 0)
            return errno;
        leased_ = true;
        return 0;
    }

private:
    int fd_;
    bool leased_ = false;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace
#endif

QString DeleteIfNoOneElseHasItOpen(const QString& path, uint64_t length, const QDateTime& modified,
                                   const std::optional<FileIdentity>& opened)
{
#ifdef __linux__
    const QByteArray native = QFile::encodeName(path);
    LeaseHold hold(native);
    if (hold.Fd() < 0)
        return QStringLiteral("it could not be opened (") + QString::fromLocal8Bit(std::strerror(errno)) + u')';
    struct stat held {};
    if (::fstat(hold.Fd(), &held) != 0 || !S_ISREG(held.st_mode))
        return QStringLiteral("it is not a regular file");
    if (!opened)
        return QStringLiteral("it could not be identified when it was opened");
    // Size and time alone would take a file moved into the name, one never read.
    const std::optional<FileIdentity> now = IdentityOf(hold.Fd());
    if (!now)
        return QStringLiteral("it could not be checked");
    if (*now != *opened)
        return QStringLiteral("another file took its name while it was processed");
    switch (hold.Take()) {
    case 0: break;
    case EAGAIN:
    case EBUSY: return QStringLiteral("another program has it open");
    case EACCES:
    case EPERM:
        return QStringLiteral("it belongs to another user, so whether another program has it open cannot be told");
    default: return QStringLiteral("whether another program has it open cannot be told on its file system");
    }
    // Nobody can open it for writing from here on: what it holds now is what it keeps.
    if (::fstat(hold.Fd(), &held) != 0)
        return QStringLiteral("it could not be checked");
    const int64_t heldMs = int64_t(held.st_mtim.tv_sec) * 1000 + held.st_mtim.tv_nsec / 1000000;
    if (uint64_t(held.st_size) != length || heldMs != modified.toMSecsSinceEpoch())
        return QStringLiteral("it changed while it was processed");
    struct stat named {};
    if (::lstat(native.constData(), &named) != 0 || !SameFile(named, held))
        return QStringLiteral("another file took its name while it was processed");
    if (::unlink(native.constData()) != 0)
        return QStringLiteral("it could not be deleted (") + QString::fromLocal8Bit(std::strerror(errno)) + u')';
    return {};
#else
    Q_UNUSED(path);
    Q_UNUSED(length);
    Q_UNUSED(modified);
    Q_UNUSED(opened);
    return QStringLiteral("whether another program has it open cannot be told on this system");
#endif
}
