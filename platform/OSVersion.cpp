/*
 * Reads the system's name and its first two version numbers: macOS by its product version, other
 * systems by their product version when it starts with a digit, else by the kernel version.
 */
#include "platform/OSVersion.h"

#include <QRegularExpression>
#include <QSysInfo>

OSVersion ParseOSVersion(const QString& name, const QString& versionText)
{
    OSVersion v;
    v.name = name;
    // Each part has at most nine digits, so toLongLong cannot overflow. "1234567890" matches
    // nothing and gives 0.0, and "22.1234567890" gives 22.0.
    static const QRegularExpression numbers(QStringLiteral("^\\s*(\\d{1,9})(?!\\d)(?:\\.(\\d{1,9})(?!\\d))?"));
    const QRegularExpressionMatch m = numbers.match(versionText);
    if (m.hasMatch()) {
        v.major = m.captured(1).toLongLong();
        v.minor = m.captured(2).toLongLong();
    }
    return v;
}

OSVersion CurrentOSVersion()
{
    const QString type = QSysInfo::productType();
    if (type == u"macos" || type == u"osx")
        return ParseOSVersion(QStringLiteral("macOS"), QSysInfo::productVersion());
    // Rolling distributions name no version; the kernel's numbers are the next best.
    const QString version = QSysInfo::productVersion();
    const bool hasNumber = !version.isEmpty() && version.front().isDigit();
    return ParseOSVersion(type, hasNumber ? version : QSysInfo::kernelVersion());
}
