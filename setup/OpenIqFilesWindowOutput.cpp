// The setup dialog's output file and the notes line with the output-size estimate.
#include "setup/OpenIqFilesWindow.h"

#include "mainwindow/MainWindow.h"
#include "platform/FileIdentity.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "setup/SetupRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void OpenIqFilesWindow::setOutputFilePushButton_Action()
{
    const QString firstName = filesToOpen.empty() ? QString() : filesToOpen.front().Name();
    const QString chosen =
        chooseOutputFile ? chooseOutputFile(SuggestedOutputName(checkBoxAutoSetOutputName_->isChecked(), firstName))
                         : QString();
    if (chosen.isEmpty())
        return;
    // File > Open FFT File lists only names ending in ".fft".
    const FileReference file(WithDefaultExtension(chosen, QStringLiteral("fft")));
    const MainWindow* mainWindow = MainWindow::Existing();
    // Other letters name the shown file on a file system that ignores case; another path
    // (a link, a bind mount) names it anywhere.
    const QString shown = mainWindow ? mainWindow->fVirtualFile.NativePath() : QString();
    if (!shown.isEmpty()
        && (shown.compare(file.NativePath(), Qt::CaseInsensitive) == 0 || SameFile(shown, file.NativePath()))) {
        ShowMessage(QStringLiteral("This file is already open, please select another filename"));
        return;
    }
    outputFile = file;
    outputFileLabel_->setText(file.Name());
}

void OpenIqFilesWindow::fftPopupMenu_Change() { UpdateNotes(); }
void OpenIqFilesWindow::speedupPopupMenu_Change() { UpdateNotes(); }
void OpenIqFilesWindow::displayWidthTextField_TextChange() { UpdateNotes(); }
void OpenIqFilesWindow::kHz9CheckBox_Action() { UpdateNotes(); }
void OpenIqFilesWindow::kHz10CheckBox_Action() { UpdateNotes(); }
void OpenIqFilesWindow::ndbCheckBox_Action() { UpdateNotes(); }

void OpenIqFilesWindow::UpdateNotes()
{
    // Both notes without an estimate keep the colour the label had.
    if (customChannelsCheckBox_->isChecked()) {
        SetNotes(kCustomChannelsNote);
        return;
    }
    const int64_t channels = ndbCheckBox_->isChecked()
                                 ? kNdbChannelCount
                                 : GridChannelCount(kHz10CheckBox_->isChecked(), kHz9CheckBox_->isChecked(), fMin, fMax);
    const int64_t width = ToInt64(LocaleNumber(displayWidthTextField_->text()));
    const double bytes = EstimatedBytes(fRate, fSeconds, SpeedupForPosition(speedupPopupMenu_->currentIndex()),
                                        FftLengthForText(fftPopupMenu_->currentText()), width, channels);
    const SizeNote note = SizeNoteFor(bytes, largerThan2GB);
    SetNotes(note.text);
    if (note.estimated)
        SetNotesColour(note.red);
}

void OpenIqFilesWindow::SetNotes(const QString& text) { labelNotes_->setText(text); }

void OpenIqFilesWindow::SetNotesColour(bool red)
{
    QPalette palette = labelNotes_->palette();
    palette.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    labelNotes_->setPalette(palette);
}
