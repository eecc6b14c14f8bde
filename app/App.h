// The single application object: every setting (as StoredSettings fields), the run-time
// state the subsystems share, the start-up and quit sequence, the diagnostic sinks and the
// crash report for an error that escapes an event handler.
#pragma once

#include "app/CrashDialog.h"
#include "app/CrashReport.h"
#include "app/FileType.h"
#include "app/PrefsFile.h"
#include "app/StoredSettings.h"
#include "app/VersionCheck.h"
#include "platform/CalendarDate.h"
#include "platform/FileReference.h"
#include "platform/SleepInhibitor.h"
#include "processing/RunFlags.h"
#include "recording/RecordingSettings.h"

#include <QApplication>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <optional>

class QMenu;

class App : public QApplication, public StoredSettings {
    Q_OBJECT

public:
    static constexpr int64_t MajorVersion = 2;
    static constexpr int64_t MinorVersion = 5;
    static constexpr int64_t BugVersion = 0;
    static constexpr int64_t StageCode = 2; // beta
    static constexpr int64_t NonReleaseVersion = 3;
    static QString Version() { return QStringLiteral("2.5.0b3"); }
    static QString LongVersion() { return QStringLiteral("Vantorel 2.5.0b3"); }

    // Exactly one may exist; a second raises std::logic_error.
    App(int& argc, char** argv);
    ~App() override;

    // The application object; nullptr before it is made.
    static App* Instance() { return instance_; }

    // ---- Events --------------------------------------------------------------------------
    // Start-up work, before the main window exists: file types, sleep prevention, the
    // preferences file read and written back, the new-version request. A failing step is
    // reported through the crash dialog and the later steps still run.
    void Event_Open();
    // Quit: writes the preferences file; never refuses the quit. Runs on aboutToQuit.
    bool Event_CancelClose();
    void Event_Close() {}
    // The crash dialog for an error that escaped an event handler. True when the program
    // runs on (or quits in order); false when the error should end the program.
    bool Event_UnhandledException(const CrashInfo& error);

    // Routes an exception escaping any event handler, timer or queued call to the crash dialog.
    bool notify(QObject* receiver, QEvent* event) override;
    // Runs work as an event handler would: an escaping exception reaches the crash dialog.
    void RunGuarded(const std::function<void()>& work);

    // ---- Preferences file ---------------------------------------------------------------
    // A file that cannot be read or written is reported in a message, not the crash dialog;
    // one that could not be read is then not written for the rest of the run.
    void ReadPrefs();
    void WritePrefs();
    PrefsLocation prefsLocation = PrefsLocation::Default();

    // Recent Items (RecentItems.cpp): the FFT files opened or created, newest first. The File
    // menu's Recent Items submenu is the list; its record in the preferences file keeps it.
    // Adds the file at the top unless its path is listed (letter case aside). An invalid
    // reference raises NilObjectException.
    void AddRecentItem(const FileReference& file);
    // An entry's action: opens the file at path in the main window ("IOException" for an
    // I/O failure).
    void RecentItemCallback(const QString& name, const QString& path);
    QMenu* FileRecentItems() const;
    QStringList RecentItemPaths() const; // top first
    void ClearRecentItems();
    bool LoadRecentItemsFromPrefs(BinaryStream& in);
    void SaveRecentItemsToPrefs(BinaryStream& out);
    // The restart recommendation before a further processing request.
    void WarnIfAlreadyProcessed();

    // The items the application answers itself, whichever window is in front.
    void AddMenuHandlers();
    bool _EditAboutQuimbrel_Action();
    bool _EditStopProcesingAllFiles_Action();
    bool _EditPreferences_Action();
    // File > Open CSV Frequencies: asks for a frequency list file and hands it to the CSV
    // Frequencies window, which lives in a later layer and binds the item with its loader.
    void SetCsvFrequenciesLoader(std::function<void(const FileReference&)> load);
    bool _FileOpenCsvFrequencies_Action();

    // Opens an FFT file in the main window; the main window puts it here, as the application
    // object cannot reach the window itself.
    std::function<void(const FileReference&)> openFftFileHandler;

    // The new-version request (asynchronous; returns at once). Nothing is sent while
    // "Check for new versions" is off or no endpoint is set.
    void CheckForTheLatestVersion();
    QString versionEndpoint;
    int versionCheckTimeoutMs = 30000;
    std::function<NewVersionChoice(const QString& message)> showNewVersionDialog;

    // ---- Diagnostics and dates ---------------------------------------------------------
    // The program's two diagnostic sinks: they discard the text, on any thread, at no cost.
    static void WriteDebugMessage(const QString&) noexcept {}
    static void WriteConsoleMessage(const QString&) noexcept {}
    // Empties debugMsgBuffer, front first, into the debug sink.
    void UpdateDebugMessages();
    // The CSV date text "yyyy-MM-dd HH:mm:ss" of the date's own fields; "" for no date.
    static QString DateToExcel(const std::optional<CalendarDate>& date);
    // The operating-system line of the crash report, e.g. "debian 1200".
    static QString GetOSInfo();

    // ---- Settings the recording readers use --------------------------------------------
    RecordingSettings RecordingSettingsSnapshot() const;
    // Takes back a bandwidth percentage, held within 0 to 100.
    void StoreBandwidthPercent(double percent);

    // ---- Run-time state (never saved) --------------------------------------------------
    // Shared with the processing thread and the directory watcher.
    RunFlags runFlags;
    std::atomic<bool>& shouldStopProcessingCurrentFile = runFlags.shouldStopProcessingCurrentFile;
    std::atomic<bool>& shouldStopProcessingAllFiles = runFlags.shouldStopProcessingAllFiles;
    std::atomic<bool>& autoProcessWindowOpen = runFlags.autoProcessWindowOpen;

    SleepInhibitor SleepDisableHandle;
    bool alreadyProcessedIQFiles = false;
    double autoCalculatedSampleRate = 0; // replaces every recording's own rate while above 0
    QStringList debugMsgBuffer;
    FileType csvType;
    FileType fftType;
    FileType textType;

    // How the crash dialog is shown and a link opened (true when the system took it);
    // tests put their own in.
    std::function<CrashChoice(const QString& report)> showCrashDialog;
    std::function<bool(const QUrl&)> openUrl;

private:
    void RequestQuit();
    void ReportException(const CrashInfo& error);

    static App* instance_;
    bool prefsFileUnread_ = false;
    std::function<void(const FileReference&)> csvFrequenciesLoader_;
    bool crashDialogOpen_ = false;
};
