// The operating system's name and version numbers, as the crash report shows them.
#pragma once

#include <QString>
#include <cstdint>

struct OSVersion {
    QString name;      // "macOS" on macOS, otherwise the system's product name, e.g. "debian"
    int64_t major = 0; // 0 when the system gives no number
    int64_t minor = 0;
};

OSVersion CurrentOSVersion();
// The first two numbers of a version text: "22.04" gives 22 and 4, "12" gives 12 and 0.
OSVersion ParseOSVersion(const QString& name, const QString& versionText);
