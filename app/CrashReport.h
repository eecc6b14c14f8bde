// The crash report's text and the e-mail link that carries it. No file is ever written:
// the report exists only as the body of the link.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

struct CrashInfo {
    int64_t number = 0;
    QString message;
    QStringList stack; // entry 0 first
};

inline const QString kCrashReportSubject = QStringLiteral("Vantorel Crash Report");

// "Version: ...", "Operating System: ...", "Exception <number> <message>", an empty line,
// then one line per stack entry; every line ended by the platform line end.
QString CrashReportText(const QString& version, const QString& osInfo, const CrashInfo& info);
// "mailto:<address>?subject=<subject>&body=<report>", subject and report percent-encoded.
QString CrashReportMailto(const QString& address, const QString& report);
// The operating-system text: the name, a blank, the major and minor versions as "00" each.
QString OSInfoText(const QString& osName, int64_t major, int64_t minor);
