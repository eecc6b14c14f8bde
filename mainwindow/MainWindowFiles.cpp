// Opening an FFT file written earlier, from the File menu or from Recent Items.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/NotesWindow.h"
#include "app/WindowTitle.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/FftFileCheck.h"
#include "platform/Exceptions.h"
#include "platform/FileIdentity.h"
#include "platform/UserMessage.h"

#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

bool MainWindow::_FileOpenFFTFile_Action()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("Opening an FFT file needs the application object");
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open FFT File"), {}, app->fftType.name);
    if (chosen.isEmpty())
        return true;
    const FileReference file(chosen);
    // Only a file that opened is listed: a refused one would only be refused again.
    if (OpenFftFile(file))
        app->AddRecentItem(file);
    return true;
}

bool MainWindow::OpenFftFile(const FileReference& file)
{
    if (!file.IsValid() || !file.Exists())
        return false;
    if (activeRun_ && SameFile(file.NativePath(), activeRun_->outputFile.NativePath())) {
        // A second connection would hold the run's commits up; the run shows the file when it ends.
        ShowMessage(file.Name() + QStringLiteral(" is being written by the processing run. It is shown when the run "
                                                 "has finished."));
        return false;
    }
    // Everything the view needs is read and checked first: a file refused for any reason
    // leaves the file on show open and working.
    QString refused;
    std::optional<CheckedFftFile> checked = FftFileCheck::Open(file.NativePath(), &refused);
    std::optional<MemoryBlock> firstLevels;
    if (checked && !checked->channels.isEmpty()) {
        const int64_t width = int64_t(checked->timestamps->displayWidth);
        const VirtualFile first = checked->volume->Child(checked->channels.first());
        const uint64_t lines = std::min<uint64_t>(ChannelFile::LineCount(first.Length(), width), MaxWaterfallLines);
        firstLevels = FftFileCheck::LoadChannel(first, width, lines, &refused);
        if (!firstLevels)
            checked.reset();
    }
    if (!checked) {
        ShowMessage(refused);
        return false;
    }

    NotesWindow::MainWindowLetsGo(fVirtualVolume);
    if (firstLevels)
        preloaded_ = PreloadedLevels{checked->channels.first(), std::move(*firstLevels)};
    fVirtualFile = file;
    fVirtualVolume = std::move(checked->volume);
    // A run going on keeps its own thread object; this one carries the opened file's geometry.
    theReadDataThread = NewIdleThread();
    ClearViewerState();
    SetChannelsMenu();
    SelectDisplayFrequency(0);
    preloaded_.reset();
    RefreshWaterfall();
    setWindowTitle(TitleShownAsIs(fVirtualFile.Name()));
    return true;
}

void MainWindow::ClearViewerState()
{
    nLines = 0;
    shownFileLines = 0;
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
