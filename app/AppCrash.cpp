// Errors that escape an event handler: the crash dialog and its e-mail report.
#include "app/App.h"

#include "app/BuildSettings.h"

#include <QMetaObject>
#include <exception>

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportException({0, QString::fromStdString(e.what()), {}});
    } catch (...) {
        ReportException({0, QStringLiteral("Unknown error"), {}});
    }
    return false;
}

void App::RunGuarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        ReportException({0, QString::fromStdString(e.what()), {}});
    } catch (...) {
        ReportException({0, QStringLiteral("Unknown error"), {}});
    }
}

void App::ReportException(const CrashInfo& error)
{
    // While the dialog is up its event loop runs on: a timer that keeps failing must not
    // stack one dialog on another.
    if (crashDialogOpen_) {
        WriteDebugMessage(QStringLiteral("Further error while the crash dialog is open: ") + error.message);
        return;
    }
    crashDialogOpen_ = true;
    bool handled = false;
    try {
        handled = Event_UnhandledException(error);
    } catch (...) {
        handled = false;
    }
    crashDialogOpen_ = false;
    if (!handled)
        exit(1);
}

bool App::Event_UnhandledException(const CrashInfo& error)
{
    const QString report = CrashReportText(Version(), GetOSInfo(), error);
    const QString link = CrashReportMailto(QString::fromUtf8(kSupportEmail), report);
    switch (showCrashDialog ? showCrashDialog(report) : CrashChoice::None) {
    case CrashChoice::SendReport:
        if (openUrl)
            openUrl(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode));
        return true;
    case CrashChoice::Continue:
        return true;
    case CrashChoice::Quit:
        RequestQuit();
        return true;
    case CrashChoice::None:
        break;
    }
    return false;
}

void App::RequestQuit()
{
    // Queued, so a quit asked for before the event loop runs still happens once it does.
    QMetaObject::invokeMethod(this, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}
