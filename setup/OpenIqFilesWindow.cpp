// The setup dialog's single instance, its opening and closing, the settings it loads and
// stores, and Process.
#include "setup/OpenIqFilesWindow.h"

#include "app/App.h"
#include "app/SaveFileDialog.h"
#include "mainwindow/MainWindow.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "setup/SetupRules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

// A QPointer turns null once the dialog, which deletes itself on close, is destroyed, so Instance
// and Existing never return a dangling dialog.
QPointer<OpenIqFilesWindow> OpenIqFilesWindow::instance_;

namespace {

// Throws NilObjectException when there is no application object, so no handler below goes on
// without one.
App& TheApp()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("The setup dialog needs the application object");
    return *app;
}

// A stored position outside the pop-up (a damaged preferences file) selects the nearest item.
int ClampedIndex(int64_t stored, const QComboBox* popup)
{
    // With ten items a stored 15 selects 9 and a stored -3 selects 0; an empty pop-up gives
    // max(-1, 0), so 0.
    return int(std::clamp<int64_t>(stored, 0, std::max(popup->count() - 1, 0)));
}

// The text is read as a locale number and then made whole, so the user's decimal and group
// separators are accepted.
int64_t WholeNumber(const QLineEdit* field) { return ToInt64(LocaleNumber(field->text())); }

} // namespace

OpenIqFilesWindow* OpenIqFilesWindow::Instance()
{
    // Only a newly made dialog is shown here; the opener in RegisterSetupWindows also raises and
    // activates one that already exists.
    if (!instance_) {
        instance_ = new OpenIqFilesWindow;
        instance_->show();
    }
    return instance_;
}

OpenIqFilesWindow* OpenIqFilesWindow::Existing() { return instance_; }

// No parent, so the dialog is a top-level window of its own.
OpenIqFilesWindow::OpenIqFilesWindow() : QDialog(nullptr)
{
    // The controls must exist before Event_Open fills them, and the choosers before any handler
    // could use them.
    Layout();
    CreateControls();
    // The choosers are plain members, so a test can replace them after construction.
    chooseRecordings = [this] {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Select I/Q recording file(s)"));
    };
    chooseOutputFile = [this](const QString& suggestedName) {
        return SaveFileDialog::Choose(this, QStringLiteral("Set output file"), suggestedName, TheApp().fftType.name,
                                      QStringLiteral("fft"));
    };
    // Runs last so that every control it fills already exists.
    Event_Open();
}

void OpenIqFilesWindow::Event_Open()
{
    App& app = TheApp();
    // Loading a value is no user's change: no handler runs, the notes keep "-".
    const QSignalBlocker blockers[] = {
        QSignalBlocker(kHz10CheckBox_), QSignalBlocker(kHz9CheckBox_), QSignalBlocker(displayWidthTextField_),
        QSignalBlocker(fftPopupMenu_), QSignalBlocker(speedupPopupMenu_), QSignalBlocker(checkBoxDeleteWhenFinished_),
        QSignalBlocker(checkBoxAutoCalcSampleRate_),
    };
    kHz10CheckBox_->setChecked(app.prefs10khz);
    kHz9CheckBox_->setChecked(app.prefs9khz);
    displayWidthTextField_->setText(QString::number(app.prefsDisplayWidth));
    freqWidthTextField_->setText(QString::number(app.prefsFreqWidth));
    // A damaged stored index selects the nearest item instead of leaving the pop-up with no
    // selection.
    fftPopupMenu_->setCurrentIndex(ClampedIndex(app.prefsFftLengthIndex, fftPopupMenu_));
    speedupPopupMenu_->setCurrentIndex(ClampedIndex(app.prefsSpeedupIndex, speedupPopupMenu_));
    ppmTextField_->setText(LocaleNumberText(app.ppm));
    // This option is not stored at the close: its own handler stores it at each toggle.
    checkBoxDeleteWhenFinished_->setChecked(app.prefsDeleteFileAfterProcessing);
    // Replaces the empty headings the list was created with.
    filesListbox_->setHeaderLabels(
        {QStringLiteral("Filename"), QStringLiteral("Starting time"), QStringLiteral("Ending time")});
    checkBoxAutoSetOutputName_->setChecked(app.prefsAutoSetOutputFilename);
    // The offset is stored back only by Process, never at a close.
    textFieldByteOffset_->setText(QString::number(app.prefsDataOffset));
    checkBoxAutoCalcSampleRate_->setChecked(app.prefsAutoCalcSampleRate);
    // Last: an estimate left by an earlier dialog never reaches a run started from this one.
    app.autoCalculatedSampleRate = 0;
}

// The delete option and the data offset are not stored here; the box's handler and Process store
// them.
void OpenIqFilesWindow::StoreClosingSettings()
{
    App& app = TheApp();
    app.prefs10khz = kHz10CheckBox_->isChecked();
    app.prefs9khz = kHz9CheckBox_->isChecked();
    // No range check: what Process would refuse is stored too, and shown next time.
    app.prefsDisplayWidth = WholeNumber(displayWidthTextField_);
    app.prefsFreqWidth = WholeNumber(freqWidthTextField_);
    app.prefsFftLengthIndex = fftPopupMenu_->currentIndex();
    app.prefsSpeedupIndex = speedupPopupMenu_->currentIndex();
    app.ppm = LocaleNumber(ppmTextField_->text());
    app.prefsAutoSetOutputFilename = checkBoxAutoSetOutputName_->isChecked();
    app.prefsAutoCalcSampleRate = checkBoxAutoCalcSampleRate_->isChecked();
}

// The false result is not used by closeEvent: the close always goes ahead.
bool OpenIqFilesWindow::Event_CancelClose()
{
    StoreClosingSettings();
    return false;
}

// closing_ stays set, so only the first closeEvent stores the settings; any later one just
// accepts.
void OpenIqFilesWindow::closeEvent(QCloseEvent* event)
{
    // QDialog's own closeEvent would go through reject() and back here.
    if (!closing_) {
        closing_ = true;
        Event_CancelClose();
    }
    // Accepting the close destroys the dialog, because it deletes itself on close.
    event->accept();
}

// reject closes rather than hides, so Escape stores the settings and destroys the dialog as the
// close box does.
void OpenIqFilesWindow::reject() { close(); }

void OpenIqFilesWindow::cancelPushButton_Action() { close(); }

void OpenIqFilesWindow::CheckBoxDeleteWhenFInished_Action()
{
    TheApp().prefsDeleteFileAfterProcessing = checkBoxDeleteWhenFinished_->isChecked();
}

void OpenIqFilesWindow::CheckBoxAutoCalcSampleRate_Action()
{
    TheApp().prefsAutoCalcSampleRate = checkBoxAutoCalcSampleRate_->isChecked();
    // The setting is stored in App before the list is rebuilt, so the rebuild reads the new value.
    UpdateFileList();
}

QStringList OpenIqFilesWindow::RecordingPaths() const
{
    QStringList paths;
    for (const FileReference& file : filesToOpen)
        paths << file.Path();
    return paths;
}

// The checks run in order: a run already active, then no output file, then an empty list, the two
// widths and a refused output. The first that fails shows its message and leaves the dialog open.
void OpenIqFilesWindow::processPushButton_Action()
{
    App& app = TheApp();
    MainWindow* mainWindow = MainWindow::Instance();
    // One run at a time: a second request would be refused after the dialog had gone.
    if (app.runFlags.RunActive() || mainWindow->RunInProgress()) {
        ShowMessage(app.runFlags.RunActiveMessage());
        return;
    }
    if (!outputFile.IsValid()) {
        ShowMessage(QStringLiteral("No output file set"));
        return;
    }
    // Stored before the empty-list check, so a refused Process still keeps the offset and the
    // auto-set choice.
    app.prefsDataOffset = DataOffsetFromText(textFieldByteOffset_->text());
    app.prefsAutoSetOutputFilename = checkBoxAutoSetOutputName_->isChecked();
    if (filesToOpen.empty()) {
        ShowMessage(QStringLiteral("No I/Q files loaded"));
        return;
    }
    const int64_t fftLength = FftLengthForText(fftPopupMenu_->currentText());
    const int64_t displayWidth = WholeNumber(displayWidthTextField_);
    const int64_t freqWidth = WholeNumber(freqWidthTextField_);
    // Both ends are allowed: 200 and 20000 pass, 199 is refused.
    if (displayWidth < 200 || displayWidth > 20000) {
        ShowMessage(QStringLiteral("The display width is too large or too small, allowed range 200-20000"));
        return;
    }
    if (freqWidth < 10 || freqWidth > 5000) {
        ShowMessage(QStringLiteral("The frequency width is too large or too small, allowed range 10-5000"));
        return;
    }
    const QStringList recordings = RecordingPaths();
    // The run would delete the output file first: never a recording or the file on show.
    if (const QString refused = mainWindow->RefusedOutputMessage(outputFile, recordings); !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    const Speedup speedup = SpeedupForPosition(speedupPopupMenu_->currentIndex());
    // The pop-up holds "1" and "2", so the channel is 1 or 2.
    const int64_t channel = ToInt64(LeadingNumber(iqChannelNumberPopupMenu_->currentText()));

    // The run copies the settings as it starts, so they are stored before, not at the close.
    StoreClosingSettings();
    app.alreadyProcessedIQFiles = true;
    app.AddRecentItem(outputFile);
    // The WX box counts as custom because its handler fills freqs with the WX list.
    const bool useCustom = customChannelsCheckBox_->isChecked() || checkBoxNoaa_->isChecked();
    mainWindow->StartProcessing(outputFile, recordings, displayWidth, double(freqWidth), fftLength,
                                kHz9CheckBox_->isChecked(), kHz10CheckBox_->isChecked(), useCustom, freqs,
                                ndbCheckBox_->isChecked(), speedup.multiplier, speedup.divisor, channel);
    // The settings were stored above, so the close stores the same values once more.
    close();
}

void RegisterSetupWindows()
{
    // Registered under the dialog's own object name.
    MainWindow::SetWindowOpener(QStringLiteral("OpenIqFilesWindow"), [] {
        OpenIqFilesWindow* dialog = OpenIqFilesWindow::Instance();
        // show, raise and activate bring an existing dialog to the front as well as a new one.
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
}
