// A bind mount for one test, unmounted when the helper goes whatever the test did: another
// spelling of a folder that no path cleaning or link resolving reveals. Mounting needs the
// superuser; where it is refused Mounted() is false and Why() says why, for GTEST_SKIP.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class ScopedMount {
public:
    // source's contents appear at target too.
    static ScopedMount Bind(const QString& source, const QString& target)
    {
        return ScopedMount(QFile::encodeName(source), target);
    }

    ScopedMount(ScopedMount&& other) noexcept : target_(other.target_), why_(other.why_), mounted_(other.mounted_)
    {
        other.mounted_ = false;
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    ScopedMount& operator=(ScopedMount&&) = delete;
    ~ScopedMount()
    {
        // Detached, so a file a failed test left open cannot keep the mount.
        if (mounted_)
            ::umount2(target_.constData(), MNT_DETACH);
    }

    bool Mounted() const { return mounted_; }
    QString Why() const { return why_; }

private:
    ScopedMount(const QByteArray& source, const QString& target) : target_(QFile::encodeName(target))
    {
        QDir().mkpath(target);
        mounted_ = ::mount(source.constData(), target_.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (!mounted_)
            why_ = QStringLiteral("cannot mount here (") + QString::fromLocal8Bit(std::strerror(errno))
                   + QStringLiteral("); the superuser can");
    }

    QByteArray target_;
    QString why_;
    bool mounted_ = false;
};
