// The Generate CSV File window's single instance, its settings, and the handlers that start a
// run, step it and write its CSV.
#include "tools/ProcessFreqListWindow.h"

#include "app/App.h"
#include "app/SaveFileDialog.h"
#include "mainwindow/MainWindow.h"
#include "platform/Exceptions.h"
#include "platform/FileIdentity.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "processing/DirectCsvRules.h"
#include "tools/FrequencyListFile.h"
#include "tools/SignalStrengthCsv.h"
#include "tools/WindowGraphState.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

QPointer<ProcessFreqListWindow> ProcessFreqListWindow::instance_;

namespace {

App& TheApp()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("The Generate CSV File window needs the application object");
    return *app;
}

// The shown channel with a reference of the run's own to its waterfall: the main window
// drops the block when it shows another channel, the run's reference keeps it.
TunedChannel ShownChannelOf(const MainWindow& window)
{
    if (!window.theReadDataThread || !window.displayFrequency)
        throw NilObjectException("The main window shows no channel");
    const std::shared_ptr<FrequencyClass>& record = window.displayFrequency;
    TunedChannel channel;
    channel.displayFreqWidth = window.theReadDataThread->DisplayFreqWidth;
    channel.displayWidth = double(window.theReadDataThread->displayWidth);
    channel.frequency = record->frequency;
    if (record->dbBuf->Size() > 0)
        channel.dbBuf = record->dbBuf;
    channel.fileLines = window.shownFileLines;
    return channel;
}

RunSource RunSourceOf(const MainWindow& window)
{
    RunSource source;
    source.fileOpen = window.theReadDataThread && window.displayFrequency;
    if (!source.fileOpen)
        return source;
    source.shown = ShownChannelOf(window);
    source.timestamps = window.timestamps;
    source.timestampsLength = window.timestampsLength;
    source.nLines = window.nLines;
    return source;
}

// The main window as the run's ticks reach it: the Channels menu through this window's own
// accessor, the channel selection and the shown channel through the main window.
class MainWindowTuner : public RunTuner {
public:
    explicit MainWindowTuner(const ProcessFreqListWindow& tool) : tool_(tool) {}

    int64_t ChannelItemCount() override { return Menu()->actions().size(); }
    QString ChannelItemText(int64_t position) override
    {
        const QList<QAction*> items = Menu()->actions();
        if (position < 0 || position >= items.size())
            throw NilObjectException("No Channels item at that position");
        return items[qsizetype(position)]->text();
    }
    void SelectDisplayFrequency(int64_t index) override
    {
        // The run warns of a long waterfall once, not at every channel it tunes.
        MainWindow* window = MainWindow::Instance();
        window->warnLongWaterfall = false;
        const auto warnAgain = qScopeGuard([window] { window->warnLongWaterfall = true; });
        window->SelectDisplayFrequency(index);
    }
    TunedChannel ShownChannel() override { return ShownChannelOf(*MainWindow::Instance()); }

private:
    QMenu* Menu() const
    {
        QAction* item = tool_.ChannelsMenu();
        if (!item || !item->menu())
            throw NilObjectException("The menu bar has no Channels menu");
        return item->menu();
    }

    const ProcessFreqListWindow& tool_;
};

} // namespace

ProcessFreqListWindow* ProcessFreqListWindow::Instance()
{
    if (!instance_) {
        instance_ = new ProcessFreqListWindow;
        instance_->show();
    }
    return instance_;
}

ProcessFreqListWindow* ProcessFreqListWindow::Existing() { return instance_; }

ProcessFreqListWindow::ProcessFreqListWindow() : QMainWindow(nullptr), ToolMenuItems(this)
{
    Layout();
    CreateControls();
    chooseListFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open frequency list text file"), {},
                                            QStringLiteral("text/text (*.txt)"));
    };
    chooseCsvFile = [this] {
        return SaveFileDialog::Choose(this, QStringLiteral("Save CSV File"), QStringLiteral("Untitled.csv"),
                                      TheApp().csvType.name, TheApp().csvType.extension);
    };
    Event_Open();
}

ProcessFreqListWindow::~ProcessFreqListWindow() = default;

void ProcessFreqListWindow::Event_Open()
{
    App& app = TheApp();
    // Loading the settings is no user's change: the label keeps "Hz" until the first edit.
    const QSignalBlocker blockField(textFieldGraphWidth_);
    const QSignalBlocker blockBox(checkBoxDrop_);
    // The graph's width setting, in the graph's own text for it.
    textFieldGraphWidth_->setText(WindowGraphState::WidthSettingText(app.prefsGraphingBinsWidthHz));
    checkBoxDrop_->setChecked(app.prefsProcessDropOutsidePassband);
}

void ProcessFreqListWindow::TextFieldGraphWidth_TextChange()
{
    TheApp().prefsGraphingBinsWidthHz = LocaleNumber(textFieldGraphWidth_->text());
    SetWidth();
}

void ProcessFreqListWindow::CheckBoxDrop_Action() { TheApp().prefsProcessDropOutsidePassband = checkBoxDrop_->isChecked(); }

void ProcessFreqListWindow::SetWidth() { labelWidth_->setText(run.SetWidth(textFieldGraphWidth_->text())); }

void ProcessFreqListWindow::AddRows(const QStringList& rows)
{
    listbox1_->addItems(rows);
    listbox1_->setCurrentRow(listbox1_->count() - 1);
}

void ProcessFreqListWindow::PushButton1_Action()
{
    // The run going on keeps ticking, through the dialog too, on its own geometry until a new
    // list is read: another line count beside its result block would write past the block.
    SignalStrengthRun next;
    switch (next.TakeGeometry(RunSourceOf(*MainWindow::Instance()))) {
    case SignalStrengthRun::StartCheck::FileNotOpen:
        ShowMessage(QStringLiteral("FFT file not open?"));
        return;
    case SignalStrengthRun::StartCheck::InvalidResolution:
        ShowMessage(QStringLiteral("Invalid frequencyResolution"));
        return;
    case SignalStrengthRun::StartCheck::Ready:
        break;
    }
    const QString path = chooseListFile ? chooseListFile() : QString();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString tooLarge;
    const std::optional<std::vector<double>> values = ReadFrequencyList(path, &tooLarge);
    if (!values) {
        ShowMessage(tooLarge.isEmpty() ? QStringLiteral("Could not read ") + QFileInfo(path).fileName() : tooLarge);
        return;
    }
    const std::optional<QStringList> rows = next.Load(*values);
    if (!rows) {
        ShowMessage(QStringLiteral("Could not use ") + QFileInfo(path).fileName() + QStringLiteral(": the levels of ")
                    + QString::number(FrequenciesInRange(*values).size()) + QStringLiteral(" frequencies over ")
                    + QString::number(next.nLines) + QStringLiteral(" lines would not fit in memory"));
        return;
    }
    listPath_ = path;
    run = std::move(next);
    listbox1_->clear();
    timerStateMachine_->start();
    AddRows(*rows);
}

void ProcessFreqListWindow::TimerStateMachine_Action()
{
    // A tick waiting in the 16K-lines message lets the timer fire again: that tick waits.
    if (inTick_)
        return;
    inTick_ = true;
    const auto done = qScopeGuard([this] { inTick_ = false; });
    SignalStrengthRun::Tick tick;
    try {
        MainWindowTuner tuner(*this);
        tick = run.Step(tuner, textFieldGraphWidth_->text(), TheApp().prefsProcessDropOutsidePassband);
    } catch (...) {
        // Reported once, by the application's crash dialog; the run ends here.
        timerStateMachine_->stop();
        throw;
    }
    if (!tick.label.isEmpty())
        labelWidth_->setText(tick.label);
    AddRows(tick.rows);
    if (int64_t lines = tick.longerChannelLines; lines > 0)
        MainWindow::CapWaterfallLines(lines);
    if (tick.finished) {
        timerStateMachine_->stop();
        WriteFile();
    }
}

void ProcessFreqListWindow::WriteFile()
{
    const QString path = chooseCsvFile ? WithDefaultExtension(chooseCsvFile(), TheApp().csvType.extension) : QString();
    if (path.isEmpty())
        return;
    if (!listPath_.isEmpty() && SameFile(path, listPath_)) {
        ShowMessage(QFileInfo(path).fileName()
                    + QStringLiteral(" is the frequency list of this run, please select another filename"));
        return;
    }
    if (const QString refused = MainWindow::Instance()->RefusedOutputMessage(FileReference(path), {});
        !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    if (QString reason; !WriteSignalStrengthCsv(path, run, TheApp().prefsSeparatorGroup, &reason))
        ShowMessage(CouldNotWriteMessage(path, reason));
}
