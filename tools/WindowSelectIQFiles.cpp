// The selection dialog's single instance, its opening and closing with the settings it loads
// and stores, the recording list, the two chosen files and Process.
#include "tools/WindowSelectIQFiles.h"

#include "app/App.h"
#include "app/SaveFileDialog.h"
#include "mainwindow/MainWindow.h"
#include "platform/Exceptions.h"
#include "platform/FileIdentity.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "recording/RecordingFileClass.h"
#include "setup/ListColumns.h"
#include "setup/SetupRules.h"
#include "tools/WindowProcessToFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

// A QPointer turns null once the dialog is destroyed. Because the dialog deletes itself on close
// (WA_DeleteOnClose is set in Layout), the next Instance call builds a fresh dialog that reloads
// the settings.
QPointer<WindowSelectIQFiles> WindowSelectIQFiles::instance_;

namespace {

// Every value the dialog loads and stores lives on the application object. Without one, this
// throws NilObjectException instead of using a null pointer.
App& TheApp()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("The Process To CSV dialog needs the application object");
    return *app;
}

} // namespace

// The dialog is shown only when it is first built. A later call while it is open returns the same
// dialog and does not show it again.
WindowSelectIQFiles* WindowSelectIQFiles::Instance()
{
    if (!instance_) {
        instance_ = new WindowSelectIQFiles;
        instance_->show();
    }
    return instance_;
}

WindowSelectIQFiles* WindowSelectIQFiles::Existing() { return instance_; }

// Layout and CreateControls build every control before Event_Open fills them from the settings.
// The three choosers are assigned here, so a test can replace them after construction.
WindowSelectIQFiles::WindowSelectIQFiles() : QDialog(nullptr)
{
    Layout();
    CreateControls();
    chooseRecordings = [this] {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Select I/Q recording file(s)"));
    };
    chooseOutputFile = [this] {
        return SaveFileDialog::Choose(this, QStringLiteral("Set output file"), QStringLiteral("Untitled.csv"),
                                      TheApp().csvType.name, TheApp().csvType.extension);
    };
    chooseFrequencyFile = [this] {
        // Several files may be picked; the first is the one taken.
        const QStringList chosen = QFileDialog::getOpenFileNames(
            this, QStringLiteral("Select list of frequencies text file"), QString(), TheApp().textType.name);
        return chosen.isEmpty() ? QString() : chosen.first();
    };
    Event_Open();
}

// The blocker holds for the whole method. Setting the checkbox from the settings therefore does
// not fire toggled, and its handler does not write the same value back.
void WindowSelectIQFiles::Event_Open()
{
    App& app = TheApp();
    const QSignalBlocker blocker(checkBoxDeleteWhenFinished_);
    filesListbox_->setHeaderLabels(
        {QStringLiteral("Filename"), QStringLiteral("Starting time"), QStringLiteral("Ending time")});
    fileColumns_->Fit();
    // A stored position outside the pop-up (a damaged preferences file) selects the nearest item.
    fftPopupMenu_->setCurrentIndex(int(std::clamp<int64_t>(app.prefsFftLengthIndex, 0, fftPopupMenu_->count() - 1)));
    ppmTextField_->setText(LocaleNumberText(app.ppm));
    checkBoxDeleteWhenFinished_->setChecked(app.prefsDeleteFileAfterProcessing);
    textFieldByteOffset_->setText(QString::number(app.prefsDataOffset));
    textFieldFrequencyWidth_->setText(LocaleNumberText(app.prefsFrequencyWidth));
    textFieldUtcOffset_->setText(QString::number(app.prefsUtcOffset));
}

// Four values are stored here. The delete checkbox is stored as soon as it toggles, and the data
// offset is stored only by Process.
void WindowSelectIQFiles::StoreClosingSettings()
{
    App& app = TheApp();
    app.prefsFftLengthIndex = fftPopupMenu_->currentIndex();
    app.ppm = LocaleNumber(ppmTextField_->text());
    app.prefsFrequencyWidth = LocaleNumber(textFieldFrequencyWidth_->text());
    // Only the leading number of the field's text is kept, converted to a 64-bit integer.
    app.prefsUtcOffset = ToInt64(LeadingNumber(textFieldUtcOffset_->text()));
}

// Always returns false; closeEvent ignores the result.
bool WindowSelectIQFiles::Event_CancelClose()
{
    StoreClosingSettings();
    return false;
}

// The event is always accepted, so a close cannot be refused. With WA_DeleteOnClose the dialog is
// then deleted, and closing_ never needs resetting.
void WindowSelectIQFiles::closeEvent(QCloseEvent* event)
{
    // QDialog's own closeEvent would go through reject() and back here.
    if (!closing_) {
        closing_ = true;
        Event_CancelClose();
    }
    event->accept();
}

void WindowSelectIQFiles::reject() { close(); }

void WindowSelectIQFiles::cancelPushButton_Action() { close(); }

// The checkbox writes straight to the settings, so a toggle is kept even if the dialog is then
// cancelled.
void WindowSelectIQFiles::CheckBoxDeleteWhenFInished_Action()
{
    TheApp().prefsDeleteFileAfterProcessing = checkBoxDeleteWhenFinished_->isChecked();
}

// ---- The recording list ----------------------------------------------------------------

void WindowSelectIQFiles::AddFilesPushButton_Action()
{
    const QStringList chosen = chooseRecordings ? chooseRecordings() : QStringList();
    if (!chosen.isEmpty())
        AddFiles(chosen);
}

// The three lists are appended together so that entry k of each stays the same recording. Files
// NewToTheList leaves out are gathered in leftOut and reported in one message after the list is
// redrawn.
void WindowSelectIQFiles::AddFiles(const QStringList& files)
{
    // A file listed twice would run twice, its rows going back in time.
    std::vector<LeftOutFile> leftOut;
    // One snapshot of the recording settings is taken for the whole batch, so every file in it is
    // read with the same settings.
    const auto batch = ReadListedBatch(files, TheApp().RecordingSettingsSnapshot());
    for (const ListedRecording& e : NewToTheList(batch, filesToOpen, false, leftOut)) {
        filesToOpen.push_back(e.file);
        fileTimestamps.push_back(double(e.start));
        fileSeconds.push_back(e.seconds);
    }
    UpdateFileList();
    if (!leftOut.empty())
        ShowMessage(LeftOutMessage(leftOut));
}

void WindowSelectIQFiles::clearFilesPushButton_Action()
{
    filesToOpen.clear();
    fileTimestamps.clear();
    fileSeconds.clear();
    UpdateFileList();
}

// Every row is rebuilt from the three lists, and a row's end time is its start plus its length.
// For example, a start of 1000 and a length of 60 give an end of 1060. SaturatingAdd keeps a huge
// length from overflowing.
void WindowSelectIQFiles::UpdateFileList()
{
    filesListbox_->clear();
    for (size_t i = 0; i < filesToOpen.size(); ++i) {
        const int64_t start = ToInt64(fileTimestamps[i]);
        auto* row = new QTreeWidgetItem(filesListbox_);
        row->setText(0, filesToOpen[i].Name());
        row->setText(1, RecordingTimeText(start));
        row->setText(2, RecordingTimeText(SaturatingAdd(start, fileSeconds[i])));
    }
    fileColumns_->Fit();
    if (filesToOpen.empty()) {
        freqRangeLabel_->setText(QString());
        return;
    }
    // The frequency range shown comes from the first recording alone. It is opened again here with
    // the current settings, and the other recordings are not consulted.
    RecordingFileClass first;
    first.settings = TheApp().RecordingSettingsSnapshot();
    first.OpenFile(filesToOpen.front().Path());
    freqRangeLabel_->setText(FreqRangeText(first.CenterFreq, first.Bandwidth, first.bits_per_sample));
}

// ---- The two files and Process ---------------------------------------------------------

void WindowSelectIQFiles::setOutputFilePushButton_Action()
{
    // An empty answer means the dialog was cancelled, and the earlier output file is kept. A
    // chosen name is passed through WithDefaultExtension with the CSV type's extension before the
    // label shows it.
    const QString chosen = chooseOutputFile ? chooseOutputFile() : QString();
    if (chosen.isEmpty())
        return;
    outputFile = FileReference(WithDefaultExtension(chosen, TheApp().csvType.extension));
    outputFileLabel_->setText(outputFile.Name());
}

// A cancelled choice, or a path that does not exist, leaves the earlier frequency file in place
// without a message.
void WindowSelectIQFiles::PushButtonSetFreqs_Action()
{
    const QString chosen = chooseFrequencyFile ? chooseFrequencyFile() : QString();
    if (chosen.isEmpty())
        return;
    const FileReference file(chosen);
    if (file.Exists())
        freqFile = file;
}

// The frequency list is compared only when the output file already exists. The recordings and the
// open windows are judged by MainWindow.
QString WindowSelectIQFiles::RefusedOutputMessage() const
{
    // The run deletes an existing CSV file first: never one of its own inputs.
    if (outputFile.Exists() && SameFile(outputFile.NativePath(), freqFile.NativePath()))
        return outputFile.Name() + QStringLiteral(" is the frequency list file, please select another filename");
    QStringList recordings;
    for (const FileReference& file : filesToOpen)
        recordings << file.Path();
    return MainWindow::RefusedOutputMessageOfOpenWindow(outputFile, recordings);
}

// The checks run in order. The first one that fails shows its message and returns, leaving the
// dialog open.
void WindowSelectIQFiles::processPushButton_Action()
{
    App& app = TheApp();
    // One run at a time: nothing is stored and the dialog stays while another run goes.
    const MainWindow* mainWindow = MainWindow::Existing();
    // The application's run flags and the main window's own run are both checked, and the main
    // window may not exist.
    if (app.runFlags.RunActive() || (mainWindow && mainWindow->RunInProgress())) {
        ShowMessage(app.runFlags.RunActiveMessage());
        return;
    }
    if (!outputFile.IsValid()) {
        ShowMessage(QStringLiteral("No output file set"));
        return;
    }
    if (!freqFile.IsValid()) {
        ShowMessage(QStringLiteral("No frequency list file set"));
        return;
    }
    if (!freqFile.Exists()) {
        ShowMessage(QStringLiteral("Frequency list file does not exist"));
        return;
    }
    // The data offset is stored before the remaining checks. It therefore stays stored even when
    // the list is empty or the output file is refused.
    app.prefsDataOffset = DataOffsetFromText(textFieldByteOffset_->text());
    if (filesToOpen.empty()) {
        ShowMessage(QStringLiteral("No I/Q files loaded"));
        return;
    }
    if (const QString refused = RefusedOutputMessage(); !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    // The length comes from the pop-up's text, such as "64K", and not from its index.
    const int64_t fftSize = FftLengthForText(fftPopupMenu_->currentText());
    // The run reads the settings as it opens each recording, so they are stored first.
    StoreClosingSettings();
    app.alreadyProcessedIQFiles = true;
    // The band width is passed from the settings just stored, not read again from the field.
    // close() then runs closeEvent, which stores the settings a second time.
    WindowProcessToFile::Instance()->StartProcessing(outputFile, filesToOpen, fftSize, freqFile,
                                                     app.prefsFrequencyWidth);
    close();
}
