// The watcher window: its single instance, opening and closing, the folder, the two timers,
// the hidden "First" and "Add" buttons, and its eleven controls.
#include "tools/AutoProcessWindow.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "processing/RunPreflight.h"
#include "setup/SetupRules.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

// QPointer turns null once the window is deleted on close, so the next Instance builds a new one.
QPointer<AutoProcessWindow> AutoProcessWindow::instance_;
// 0 means the usual periods, as CreateControls reads them.
int AutoProcessWindow::settlePeriodMs_ = 0;
int AutoProcessWindow::scanPeriodMs_ = 0;

namespace {

App& TheApp()
{
    App* app = App::Instance();
    // Throws rather than returning null; each hook calls this again at every use.
    if (!app)
        throw NilObjectException("The directory watcher needs the application object");
    return *app;
}

template <typename Control>
Control* Placed(Control* control, const char* name, QRect bounds)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(bounds);
    return control;
}

QLabel* NewLabel(QWidget* parent, const char* name, QRect bounds, const QString& text)
{
    auto* label = Placed(new QLabel(text, parent), name, bounds);
    // Folder and file names are shown as they are: rich text would load the pictures a name
    // points at.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, QRect bounds, const QString& caption)
{
    auto* button = Placed(new QPushButton(caption, parent), name, bounds);
    // Neither flag is set, so no button becomes the default one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QTimer* NewTimer(QObject* parent, const char* name, int periodMs)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(periodMs);
    // The settle test counts ticks, not elapsed time, so its setting is in seconds only at the
    // 1000 ms period.
    timer->setTimerType(Qt::CoarseTimer);
    return timer;
}

} // namespace

AutoProcessWindow* AutoProcessWindow::Instance()
{
    // The constructor has already run Event_Open, so the watch is under way before the window
    // shows.
    if (!instance_) {
        instance_ = new AutoProcessWindow;
        instance_->show();
    }
    return instance_;
}

AutoProcessWindow* AutoProcessWindow::Existing() { return instance_; }

void AutoProcessWindow::SetTimerPeriodsForTests(int settleMs, int scanMs)
{
    settlePeriodMs_ = settleMs;
    scanPeriodMs_ = scanMs;
}

AutoProcessWindow::AutoProcessWindow() : QWidget(nullptr), watch(WatchHooks())
{
    // Controls are made before Event_Open, since its DoStart logs through the hooks into listbox1_
    // and the labels.
    Layout();
    CreateControls();
    chooseFolder = [this] {
        QFileDialog dialog(this, QStringLiteral("Monitor Directory"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Select the directory to monitor"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
        // An empty string stands for a cancelled dialog; only the first selected folder is used.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    chooseFirstFile = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("Select I/Q recording file")); };
    chooseFiles = [this] { return QFileDialog::getOpenFileNames(this, QStringLiteral("Select I/Q recording file(s)")); };
    Event_Open();
}

AutoProcessWatch::Hooks AutoProcessWindow::WatchHooks()
{
    AutoProcessWatch::Hooks hooks;
    // Every log line goes through AddRowToListBox, which drops levels above 0.
    hooks.log = [this](const QString& line, int64_t level) { AddRowToListBox(line, level); };
    hooks.showStatus = [this](const QString& text) { labelStatus2_->setText(text); };
    // The main window's StartProcessing gets the stored run's fields, with I/Q pair 1.
    hooks.startRun = [](const RunRequest& r) {
        return MainWindow::Instance()->StartProcessing(r.outputFile, r.files, r.displayWidth, r.freqWidth, r.fftSize,
                                                       r.khz9, r.khz10, r.customChannels, r.customFreqs, r.ndb,
                                                       r.speedupValue, r.divideValue, 1, true);
    };
    // The app's run flags report false once no run takes the file.
    hooks.queueFile = [](const QString& path) { return TheApp().runFlags.QueueNewFile(path); };
    // Read at every test, so an edit in the seconds field applies to the next one.
    hooks.settleTime = [] { return TheApp().prefsMonitorTime; };
    hooks.unreadable = [](const QString& path) {
        // Uses the recording settings as they are when the file is checked.
        return RunPreflight::UnreadableReason(path, TheApp().RecordingSettingsSnapshot());
    };
    return hooks;
}

void AutoProcessWindow::Layout()
{
    setWindowTitle(QStringLiteral("Auto Process I/Q Files"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // Closing deletes the window, and instance_ turns null with it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Not resizable by the user; nothing is anchored to the right or bottom edge.
    setFixedSize(Width, Height);
}

void AutoProcessWindow::CreateControls()
{
    pushButtonAddFile_ = NewButton(this, "PushButtonAddFile", {92, 380, 80, 20}, QStringLiteral("Add"));
    // Hidden, and disabled until SyncButtons sees a first hand-off.
    pushButtonAddFile_->setVisible(false);
    pushButtonAddFile_->setEnabled(false);
    connect(pushButtonAddFile_, &QPushButton::clicked, this, [this] { PushButtonAddFile_Action(); });

    // One settle test per tick; no test runs until DoStart starts the timer.
    timer1_ = NewTimer(this, "Timer1", settlePeriodMs_ > 0 ? settlePeriodMs_ : 1000);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Action(); });

    labelStatus_ = NewLabel(this, "LabelStatus", {11, 9, 669, 20}, QStringLiteral("-"));

    pushButtonFirstFile_ = NewButton(this, "PushButtonFirstFile", {11, 380, 80, 20}, QStringLiteral("First"));
    pushButtonFirstFile_->setVisible(false);
    connect(pushButtonFirstFile_, &QPushButton::clicked, this, [this] { PushButtonFirstFile_Action(); });

    listbox1_ = Placed(new QListWidget(this), "Listbox1", {11, 105, 669, 275});
    listbox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox1_->setDragDropMode(QAbstractItemView::NoDragDrop);
    listbox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listbox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    pushButtonDirectory_ = NewButton(this, "PushButtonDirectory", {11, 41, 100, 20}, QStringLiteral("Directory..."));
    connect(pushButtonDirectory_, &QPushButton::clicked, this, [this] { PushButtonDirectory_Action(); });

    labelDirectory_ = NewLabel(this, "LabelDirectory", {123, 41, 428, 20}, QStringLiteral("-"));

    // One folder scan per tick, skipped while a file is watched.
    timer2_ = NewTimer(this, "Timer2", scanPeriodMs_ > 0 ? scanPeriodMs_ : 5000);
    connect(timer2_, &QTimer::timeout, this, [this] { Timer2_Action(); });

    labelStatus2_ = NewLabel(this, "LabelStatus2", {11, 73, 669, 20}, QStringLiteral("-"));

    textFieldSecsToWait_ = Placed(new QLineEdit(this), "TextFieldSecsToWait", {563, 41, 40, 22});
    // Each edit is stored in the app's settings at once.
    connect(textFieldSecsToWait_, &QLineEdit::textChanged, this, [this] { TextFieldSecsToWait_TextChange(); });

    label1_ = NewLabel(this, "Label1", {615, 41, 65, 20}, QStringLiteral("seconds"));
}

void AutoProcessWindow::Event_Open()
{
    App& app = TheApp();
    {
        // Showing the setting is no user's change of it.
        const QSignalBlocker blocker(textFieldSecsToWait_);
        textFieldSecsToWait_->setText(QString::number(app.prefsMonitorTime));
    }
    // A new window has not handed on a first file, so that recording will start the run.
    watch.alreadyFoundFirstFile = false;
    // Cleared again by Event_CancelClose when the window closes.
    app.autoProcessWindowOpen.store(true);
    DoStart();
}

void AutoProcessWindow::init(const RunRequest& run) { watch.init(run); }

void AutoProcessWindow::AddRowToListBox(const QString& line, int64_t level)
{
    if (level > 0)
        return;
    listbox1_->addItem(line);
    listbox1_->scrollToBottom();
}

void AutoProcessWindow::DoStart()
{
    // Each start, a new folder's included, begins with an empty log.
    listbox1_->clear();
    const QString setting = TheApp().prefsMonitorDirectory;
    // With no folder set, nothing is watched and the timers are not started.
    if (setting.isEmpty())
        return;
    try {
        if (!watch.StartWatching(FileReference(setting))) {
            // The timers are not started here when the setting is no folder.
            labelDirectory_->setText(QStringLiteral("Not set"));
            return;
        }
        labelDirectory_->setText(watch.directoryToMonitor.NativePath());
        timer1_->start();
        timer2_->start();
    } catch (const IOException&) {
        // The window closes after the message, which clears the open flag and closes the queue.
        ShowMessage(QStringLiteral("The I/Q file monitor directory is invalid, please set it."));
        close();
    }
}

void AutoProcessWindow::PushButtonDirectory_Action()
{
    const QString chosen = chooseFolder ? chooseFolder() : QString();
    if (chosen.isEmpty())
        return;
    const FileReference folder(chosen);
    // A cancelled dialog or a path that is no folder changes nothing.
    if (!folder.IsFolder())
        return;
    // Stored before DoStart, which reads the folder back from this setting.
    TheApp().prefsMonitorDirectory = folder.NativePath();
    watch.directoryToMonitor = folder;
    DoStart();
}

void AutoProcessWindow::Timer1_Action()
{
    // A hand-off under way, perhaps in a message box's loop, skips this tick.
    if (handingOn_)
        return;
    // Status and run notes are refreshed on every tick, even with no file watched.
    labelStatus_->setText(QStringLiteral("Status: ") + TheApp().runFlags.Message());
    for (const QString& note : TheApp().runFlags.TakeRunNotes())
        AddRowToListBox(note, 0);
    if (!watch.Watching())
        return;
    handingOn_ = true;
    // handingOn_ is reset even if the settle test throws.
    const auto done = qScopeGuard([this] { handingOn_ = false; });
    watch.CheckNewFileProgress();
    // A first hand-off made in this test enables Add and disables First.
    SyncButtons();
}

void AutoProcessWindow::Timer2_Action()
{
    // No scan runs while a file is watched, so one file settles at a time.
    if (handingOn_ || watch.Watching())
        return;
    watch.LookForNewFile();
}

void AutoProcessWindow::TextFieldSecsToWait_TextChange()
{
    // Stored at each change; an entry below 1 settles after one test, as EffectiveSettleTime makes
    // it.
    TheApp().prefsMonitorTime = ToInt64(LeadingNumber(textFieldSecsToWait_->text()));
}

void AutoProcessWindow::PushButtonFirstFile_Action()
{
    const QString chosen = chooseFirstFile ? chooseFirstFile() : QString();
    if (chosen.isEmpty())
        return;
    const FileReference file(chosen);
    if (!file.Exists())
        return;
    // Noted as found first, so no later scan hands the chosen file on again.
    watch.NoteAsFound(file);
    handingOn_ = true;
    const auto done = qScopeGuard([this] { handingOn_ = false; });
    // A refused start leaves the buttons as they were, after SyncButtons.
    watch.FirstHandOff(file);
    SyncButtons();
}

void AutoProcessWindow::PushButtonAddFile_Action()
{
    const QStringList chosen = chooseFiles ? chooseFiles() : QStringList();
    if (chosen.isEmpty())
        return;
    // Every chosen path counts as found, even one ReadListedBatch does not return.
    for (const QString& path : chosen)
        watch.NoteAsFound(FileReference(path));
    // Only the recordings ReadListedBatch returns are queued, and AddAFileToProcess still checks
    // that a reader takes each.
    for (const ListedRecording& entry : ReadListedBatch(chosen, TheApp().RecordingSettingsSnapshot()))
        watch.AddAFileToProcess(entry.file);
}

void AutoProcessWindow::SyncButtons()
{
    // First stays enabled until a run starts, then Add takes over.
    pushButtonFirstFile_->setEnabled(!watch.alreadyFoundFirstFile);
    pushButtonAddFile_->setEnabled(watch.alreadyFoundFirstFile);
}

bool AutoProcessWindow::Event_CancelClose()
{
    App& app = TheApp();
    app.autoProcessWindowOpen.store(false);
    // What is still queued would otherwise reach a later run's file.
    app.runFlags.CloseQueue();
    // Always false, so the close is never refused.
    return false;
}

void AutoProcessWindow::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose())
        event->ignore();
    else
        event->accept();
}

void RegisterAutoProcessWindow()
{
    // Registered under the window's name; each call reuses the open window or makes one, stores
    // the run and raises it.
    MainWindow::SetRunWindowOpener(QStringLiteral("AutoProcessWindow"), [](const RunRequest& run) {
        AutoProcessWindow* window = AutoProcessWindow::Instance();
        window->init(run);
        window->raise();
    });
}
