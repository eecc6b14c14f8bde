/*
 * Helpers the probes share turn arguments into text and numbers, print a failure and give exit
 * code 2, and print JSON results. They also build the application with a preferences folder of its
 * own, collecting the messages and crash reports it shows.
 */
#include "ProbeSupport.h"

#include "app/PrefsFile.h"
#include "platform/UserMessage.h"

#include <cstdio>

namespace {

// Runs before the application exists, which reads the platform once.
int& OffscreenUnlessNamed(int& qtArgc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The count comes back unchanged, so the platform variable is set while the application's
    // constructor arguments are being evaluated.
    return qtArgc;
}

} // namespace

QStringList ProbeArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

std::optional<double> ProbeNumber(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

int ProbeFail(const char* probe, const QString& why)
{
    std::fprintf(stderr, "%s: %s\n", probe, qPrintable(why));
    return 2;
}

void PrintJson(const QJsonObject& result, QJsonDocument::JsonFormat format)
{
    QByteArray text = QJsonDocument(result).toJson(format);
    // Indented output already ends in a new line and compact output does not, so one is added only
    // when it is missing.
    if (!text.endsWith('\n'))
        text += '\n';
    std::fputs(text.constData(), stdout);
}

ProbeApp::ProbeApp(char** argv)
    : app(OffscreenUnlessNamed(qtArgc_), argv)
{
    // The user's preferences file is neither read nor written.
    app.prefsLocation = {QString(), prefs_.path()};
    SetNoFileDefaults(app);
    SetMessageHandler([this](const QString& text) {
        messages << text;
        if (echo)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    app.showCrashDialog = [this](const QString& report) {
        failures << report;
        if (echo)
            std::fprintf(stderr, "%s\n", qPrintable(report));
        // Continue lets the probe carry on after a report, which callers then find in failures.
        return CrashChoice::Continue;
    };
}

void ProbeApp::PrintMessages() const
{
    for (const QString& text : messages + failures)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}
