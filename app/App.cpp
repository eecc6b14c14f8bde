#include "app/App.h"

#include "app/BuildSettings.h"
#include "app/MainMenuBar.h"
#include "platform/Numbers.h"
#include "platform/OSVersion.h"
#include "platform/UserMessage.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <stdexcept>

App* App::instance_ = nullptr;

static void ShowPlainMessage(const QString& text)
{
    QMessageBox box;
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setTextFormat(Qt::PlainText); // outside text (file names, file contents) is never markup
    box.setText(text);
    box.exec();
}

// Checked before the base class exists: a second Qt application object would take over
// from the first one and leave none behind when it goes.
static int& OnlyInstance(int& argc)
{
    if (QCoreApplication::instance())
        throw std::logic_error("A second application object was made");
    return argc;
}

App::App(int& argc, char** argv) : QApplication(OnlyInstance(argc), argv)
{
    instance_ = this;
    setApplicationName(QStringLiteral("Vantorel"));
    setApplicationVersion(Version());
    showCrashDialog = [](const QString&) { return ShowCrashDialog(); };
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    versionEndpoint = QString::fromUtf8(kVersionEndpoint);
    showNewVersionDialog = ShowNewVersionDialog;
    SetMessageHandler(ShowPlainMessage);
    // The one menu bar exists before any window, so the application's handlers answer with none open.
    MainMenuBar::Shared();
    AddMenuHandlers();
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        Event_CancelClose();
        Event_Close();
    });
}

App::~App()
{
    SetMessageHandler({});
    instance_ = nullptr;
}

void App::UpdateDebugMessages()
{
    while (!debugMsgBuffer.isEmpty())
        WriteDebugMessage(debugMsgBuffer.takeFirst());
}

QString App::DateToExcel(const std::optional<CalendarDate>& date)
{
    if (!date)
        return {};
    const auto two = [](int v) { return FormatNumber(v, QStringLiteral("00")); };
    return FormatNumber(date->Year(), QStringLiteral("0000")) + u'-' + two(date->Month()) + u'-' + two(date->Day())
           + u' ' + two(date->Hour()) + u':' + two(date->Minute()) + u':' + two(date->Second());
}

QString App::GetOSInfo()
{
    const OSVersion os = CurrentOSVersion();
    return OSInfoText(os.name, os.major, os.minor);
}

RecordingSettings App::RecordingSettingsSnapshot() const
{
    RecordingSettings s;
    s.prefsDataOffset = prefsDataOffset;
    s.prefsUtcOffset = prefsUtcOffset;
    s.prefsBandwidthPercent = prefsBandwidthPercent;
    return s;
}

void App::StoreBandwidthPercent(double percent) { prefsBandwidthPercent = ClampBandwidthPercent(percent); }
