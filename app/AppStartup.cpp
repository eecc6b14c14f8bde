// Start-up and quit of the application object.
#include "app/App.h"
#include "app/NotesWindow.h"
#include "app/WindowPreferences.h"
#include "platform/UserMessage.h"

void App::Event_Open()
{
    csvType = {QStringLiteral("CSV File (*.csv)"), QStringLiteral("TEXT"), QStringLiteral("csv")};
    fftType = {QStringLiteral("FFT File (*.fft)"), QStringLiteral("BINA"), QStringLiteral("fft")};
    textType = {QStringLiteral("Text File (*.txt)"), QStringLiteral("TEXT"), QStringLiteral("txt")};
    // Idle sleep only: the display may still sleep. Held until the process ends.
    SleepDisableHandle.Begin(QStringLiteral("idle:sleep"), QStringLiteral("Vantorel"), QStringLiteral("Sync running"),
                             QStringLiteral("block"));
    RunGuarded([this] { ReadPrefs(); });
    RunGuarded([this] { WritePrefs(); });
    RunGuarded([this] { CheckForTheLatestVersion(); });
}

bool App::Event_CancelClose()
{
    // Windows still open store what they hold before the file is written: the preferences
    // their values, the notes their text (into their FFT file, before a run is stopped).
    RunGuarded([] {
        if (WindowPreferences* preferences = WindowPreferences::Existing())
            preferences->close();
        NotesWindow::CloseForQuit();
    });
    RunGuarded([this] { WritePrefs(); });
    return false;
}

void App::ReadPrefs()
{
    ClearRecentItems();
    const QString path = prefsLocation.ReadPath();
    try {
        ReadPrefsFile(path, *this, [this](BinaryStream& in) { return LoadRecentItemsFromPrefs(in); });
        prefsFileUnread_ = false;
    } catch (const IOException& e) {
        // Written over with the defaults, settings the user can still recover would be lost:
        // this run leaves the file alone.
        prefsFileUnread_ = true;
        ShowMessage(QStringLiteral("The preferences file could not be read, so Vantorel starts with the default "
                                   "settings and leaves the file as it is until the next start.\n\n")
                    + QString::fromStdString(e.what()));
    }
}

void App::WritePrefs()
{
    if (prefsFileUnread_)
        return;
    try {
        WritePrefsFile(prefsLocation.WritePath(), *this, [this](BinaryStream& out) { SaveRecentItemsToPrefs(out); });
    } catch (const IOException& e) {
        ShowMessage(QString::fromStdString(e.what()));
    }
}
