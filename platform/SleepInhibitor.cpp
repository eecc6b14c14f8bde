/*
 * Asks the login manager on the system bus for an inhibitor lock through Inhibit, and keeps the
 * file descriptor it replies with as the lock.
 */
#include "platform/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>

bool SleepInhibitor::Begin(const QString& what, const QString& who, const QString& why, const QString& mode)
{
    // A second Begin keeps the lock already held and sends no new request.
    if (IsHeld())
        return true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << what << who << why << mode;
    constexpr int kTimeoutMs = 3000;
    // Waits at most three seconds. An error, a timeout or an empty reply leaves the lock unheld.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    lock_ = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    return IsHeld();
}
