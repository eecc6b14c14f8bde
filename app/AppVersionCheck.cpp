#include "app/App.h"
#include "app/BuildSettings.h"

void App::CheckForTheLatestVersion()
{
    if (!prefsCheckNewVersion || versionEndpoint.isEmpty())
        return;
    auto* check = new VersionCheck({versionEndpoint, versionCheckTimeoutMs, lastUpdateCheckVersion, CurrentOSVersion()}, this);
    check->askUser = showNewVersionDialog;
    check->storeSkippedVersion = [this](int64_t skipped) { lastUpdateCheckVersion = skipped; };
    check->openPage = [this](const QString& page) {
        if (openUrl)
            openUrl(QUrl(page));
    };
    // The check deletes itself when it is over; the application keeps no reference.
    check->CheckForLatestVersion(VersionCheck::ProgramNumber, QString::fromUtf8(kProductWebPage));
}
