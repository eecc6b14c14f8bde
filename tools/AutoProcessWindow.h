// "Auto Process I/Q Files": the directory watcher's window. It holds a stored run, watches
// the folder App.prefsMonitorDirectory, and hands each new recording that has stopped
// changing to processing: the first starts the run in the main window, later ones are queued
// for that run. Only MainWindow::PreStartProcessing opens it. One at most is open; closing
// destroys it, ends the wait of its run and drops what is still queued.
#pragma once

#include "tools/AutoProcessWatch.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class AutoProcessWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 700;
    static constexpr int Height = 400;

    // The open window, or a new one, built, opened and shown.
    static AutoProcessWindow* Instance();
    // The open window, or nullptr; never makes one.
    static AutoProcessWindow* Existing();
    // Tests only: the periods of the settle test and of the scan for windows made later
    // (0 for the usual 1000 and 5000 ms).
    static void SetTimerPeriodsForTests(int settleMs, int scanMs);

    AutoProcessWatch watch;

    // Stores the run the first new recording starts.
    void init(const RunRequest& run);
    // Appends a log line at level 0 or below and scrolls to it; a higher level is dropped.
    void AddRowToListBox(const QString& line, int64_t level);

    // The dialogs of the three buttons; tests put their own in. Empty: cancelled.
    std::function<QString()> chooseFolder;
    std::function<QString()> chooseFirstFile;
    std::function<QStringList()> chooseFiles;

    // ---- Controls -----------------------------------------------------------------------
    QPushButton* PushButtonAddFile() const { return pushButtonAddFile_; }
    QTimer* Timer1() const { return timer1_; }
    QLabel* LabelStatus() const { return labelStatus_; }
    QPushButton* PushButtonFirstFile() const { return pushButtonFirstFile_; }
    QListWidget* Listbox1() const { return listbox1_; }
    QPushButton* PushButtonDirectory() const { return pushButtonDirectory_; }
    QLabel* LabelDirectory() const { return labelDirectory_; }
    QTimer* Timer2() const { return timer2_; }
    QLabel* LabelStatus2() const { return labelStatus2_; }
    QLineEdit* TextFieldSecsToWait() const { return textFieldSecsToWait_; }
    QLabel* Label1() const { return label1_; }

    // ---- Handlers -----------------------------------------------------------------------
    void PushButtonAddFile_Action();
    void Timer1_Action();
    void PushButtonFirstFile_Action();
    void PushButtonDirectory_Action();
    void Timer2_Action();
    void TextFieldSecsToWait_TextChange();
    // (Re)starts the watch on App.prefsMonitorDirectory.
    void DoStart();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AutoProcessWindow();
    void Layout();
    void CreateControls();
    void Event_Open();
    bool Event_CancelClose();
    void SyncButtons();
    AutoProcessWatch::Hooks WatchHooks();

    static QPointer<AutoProcessWindow> instance_;
    static int settlePeriodMs_;
    static int scanPeriodMs_;

    // A hand-off may show a message box, whose loop runs the timers again: they wait for it.
    bool handingOn_ = false;

    QPushButton* pushButtonAddFile_ = nullptr;
    QTimer* timer1_ = nullptr;
    QLabel* labelStatus_ = nullptr;
    QPushButton* pushButtonFirstFile_ = nullptr;
    QListWidget* listbox1_ = nullptr;
    QPushButton* pushButtonDirectory_ = nullptr;
    QLabel* labelDirectory_ = nullptr;
    QTimer* timer2_ = nullptr;
    QLabel* labelStatus2_ = nullptr;
    QLineEdit* textFieldSecsToWait_ = nullptr;
    QLabel* label1_ = nullptr;
};

// Registers the opener that MainWindow::PreStartProcessing uses.
void RegisterAutoProcessWindow();
