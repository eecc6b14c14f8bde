// Keeps the machine from idle sleep while held, through the login manager's inhibitor lock
// on the system bus. The lock lasts as long as this object (the file descriptor the login
// manager hands out is the lock). Without a system bus or login manager it holds nothing.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>

class SleepInhibitor {
public:
    // what: e.g. "idle:sleep"; who: the program's name; why: shown to the user; mode: "block".
    // True when the lock is held afterwards. Never raises, never waits more than a few seconds.
    bool Begin(const QString& what, const QString& who, const QString& why, const QString& mode);
    bool IsHeld() const { return lock_.isValid(); }

private:
    QDBusUnixFileDescriptor lock_;
};
