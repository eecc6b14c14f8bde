/*
 * Builds the crash report's text, the mailto link that carries it and the report's
 * operating-system line.
 */
#include "app/CrashReport.h"

#include "platform/LineEnd.h"
#include "platform/Numbers.h"

#include <QUrl>

QString CrashReportText(const QString& version, const QString& osInfo, const CrashInfo& info)
{
    QString report = QStringLiteral("Version: ") + version + kLineEnd;
    report += QStringLiteral("Operating System: ") + osInfo + kLineEnd;
    report += QStringLiteral("Exception ") + QString::number(info.number) + u' ' + info.message + kLineEnd + kLineEnd;
    for (const QString& entry : info.stack)
        report += entry + kLineEnd;
    return report;
}

QString CrashReportMailto(const QString& address, const QString& report)
{
    // Only subject and body are percent-encoded, so ampersands and line ends in the report cannot
    // spill out of the body parameter.
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=")
           + QString::fromLatin1(QUrl::toPercentEncoding(kCrashReportSubject)) + QStringLiteral("&body=")
           + QString::fromLatin1(QUrl::toPercentEncoding(report));
}

QString OSInfoText(const QString& osName, int64_t major, int64_t minor)
{
    // E.g. major 3 and minor 7 give 0307 after the name and a blank.
    return osName + u' ' + FormatNumber(double(major), QStringLiteral("00"))
           + FormatNumber(double(minor), QStringLiteral("00"));
}
