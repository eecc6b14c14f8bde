// Opening an FFT file written earlier, from the File menu or from Recent Items.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/NotesWindow.h"
#include "platform/Exceptions.h"
#include "platform/UserMessage.h"

#include <QFileDialog>
#include <QFileInfo>

bool MainWindow::_FileOpenFFTFile_Action()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("Opening an FFT file needs the application object");
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open FFT File"), {}, app->fftType.name);
    if (chosen.isEmpty())
        return true;
    const FileReference file(chosen);
    // Listed before it is opened: a file that turns out not to open is listed all the same.
    app->AddRecentItem(file);
    OpenFftFile(file);
    return true;
}

void MainWindow::OpenFftFile(const FileReference& file)
{
    if (!file.IsValid() || !file.Exists())
        return;
    if (activeRun_ && QFileInfo(file.NativePath()).canonicalFilePath()
                          == QFileInfo(activeRun_->outputFile.NativePath()).canonicalFilePath()) {
        // A second connection would hold the run's commits up; the run shows the file when it ends.
        ShowMessage(file.Name() + QStringLiteral(" is being written by the processing run. It is shown when the run "
                                                 "has finished."));
        return;
    }
    std::shared_ptr<VirtualVolume> volume = VirtualVolume::Open(file.NativePath());
    if (!volume) {
        // The file shown before stays open and consistent with what the window shows.
        ShowMessage(QStringLiteral("Not a valid FFT file"));
        return;
    }
    NotesWindow::MainWindowLetsGo(fVirtualVolume);
    fVirtualFile = file;
    fVirtualVolume = std::move(volume);
    // A run going on keeps its own thread object; this one carries the opened file's geometry.
    theReadDataThread = NewIdleThread();
    ClearViewerState();
    SetChannelsMenu();
    SelectDisplayFrequency(0);
    RefreshWaterfall();
    setWindowTitle(fVirtualFile.Name());
}

void MainWindow::ClearViewerState()
{
    nLines = 0;
    lastChannelIndex = 0;
    displayFrequency.reset();
    pic = QImage();
    iqFilePaths.clear();
    iqFileStartTimestamps.clear();
    iqFileEndTimestamps.clear();
    iqFileForCursor.clear();
    timestamps = SharedMemoryBlock();
    timestampsLength = 0;
    SetScrollerRange();
}
