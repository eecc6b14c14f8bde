// A processing run from the main window: its start (the FFT file, "IQFILES.DAT", the header
// of "TIMESTAMP.DAT", the channel files, the worker), the 100 ms poll and its end.
//
// The run's thread object, container and output file are kept apart from what the window
// shows, so an FFT file opened while the run goes never receives the run's writes, and the
// run's end is still handled: the window then shows the run's file.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/NotesWindow.h"
#include "app/WindowTitle.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/FftFileCheck.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "karvel/karvel.h"
#include "mainwindow/ChannelFileNames.h"
#include "mainwindow/RunProgress.h"
#include "processing/RunPlan.h"
#include "processing/RunPreflight.h"
#include "platform/Exceptions.h"
#include "platform/FileIdentity.h"
#include "platform/OutputClaim.h"
#include "platform/UserMessage.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <thread>

namespace {

App& TheApp()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("A processing run needs the application object");
    return *app;
}

// Widths outside the setup dialog's ranges, and an FFT length, speed-up or divisor that no
// run can use, are refused without a message (the dialog checks the user's values).
bool UsableRunParameters(int64_t displayWidth, double freqWidthHz, int64_t fftSize, int64_t speedup, int64_t divide)
{
    return displayWidth >= 200 && displayWidth <= 20000 && freqWidthHz >= 10 && freqWidthHz <= 5000
           && fftSize >= KARVEL_MIN_FFT_SIZE && fftSize <= KARVEL_MAX_FFT_SIZE && speedup >= 1 && divide >= 1;
}

ProcessingSettings RunSettings(const App& app)
{
    ProcessingSettings s;
    s.ppm = app.ppm;
    s.autoCalculatedSampleRate = app.autoCalculatedSampleRate;
    s.prefsDataOffset = app.prefsDataOffset;
    s.prefsUtcOffset = app.prefsUtcOffset;
    s.prefsBandwidthPercent = app.prefsBandwidthPercent;
    s.prefsDeleteFileAfterProcessing = app.prefsDeleteFileAfterProcessing;
    return s;
}

// The CSV file a direct run writes, which goes on without a main window.
QStringList DirectRunOutput()
{
    const App* app = App::Instance();
    return app && !app->runFlags.RunOutput().isEmpty() ? QStringList{app->runFlags.RunOutput()} : QStringList();
}

} // namespace

QString MainWindow::ReplacedFileText() const
{
    return fVirtualFile.Name()
           + QStringLiteral(" was replaced or removed while the run went on: the waterfall lines shown are in no "
                            "file and are lost when another file is opened.");
}

QString MainWindow::KeptLinesText(VirtualVolume& volume)
{
    // Lines written after the last commit went with the failure: the file tells what it holds.
    std::optional<TimestampData> times;
    try {
        times = TimestampFile::Read(volume);
    } catch (const IOException&) {
    }
    if (!times)
        return QStringLiteral("What it holds could not be read back.");
    const uint64_t lines = times->Count();
    return QStringLiteral("It keeps %1 waterfall %2.").arg(lines).arg(lines == 1 ? "line" : "lines");
}

QStringList MainWindow::RunningOutputs() const
{
    QStringList outputs;
    if (activeRun_)
        outputs << activeRun_->outputFile.NativePath();
    return outputs + DirectRunOutput();
}

QString MainWindow::RefusedOutputMessage(const FileReference& outputFile, const QStringList& recordings) const
{
    return RefusedOutput(this, outputFile, recordings);
}

QString MainWindow::RefusedOutputMessageOfOpenWindow(const FileReference& outputFile, const QStringList& recordings)
{
    return RefusedOutput(Existing(), outputFile, recordings);
}

QString MainWindow::RefusedOutput(const MainWindow* window, const FileReference& outputFile,
                                  const QStringList& recordings)
{
    const QString output = outputFile.NativePath();
    // A direct run or Combine writes beside its output, another process of the program may
    // write it: a place being written is refused whether its file is there yet or not.
    if (OutputClaim::Held(output))
        return BeingWrittenMessage(output);
    // Only an existing file can be deleted by mistake.
    if (!outputFile.Exists())
        return {};
    const auto same = [&](const QString& path) { return SameFile(path, output); };
    for (const QString& recording : recordings) {
        if (same(recording))
            return outputFile.Name()
                   + QStringLiteral(" is one of the I/Q files to be processed, please select another filename");
    }
    const QStringList running = window ? window->RunningOutputs() : DirectRunOutput();
    if (std::any_of(running.cbegin(), running.cend(), same))
        return BeingWrittenMessage(output);
    if (window
        && ((window->fVirtualVolume && same(window->fVirtualVolume->Path()))
            || (window->fVirtualFile.IsValid() && same(window->fVirtualFile.NativePath()))))
        return QStringLiteral("This file is already open, please select another filename");
    return {};
}

bool MainWindow::StartProcessing(const FileReference& outputFile, const QStringList& recordings,
                                 int64_t displayWidth, double freqWidthHz, int64_t fftSize, bool use9kHz,
                                 bool use10kHz, bool useCustom, const std::vector<double>& customFreqs, bool useNdb,
                                 int64_t speedup, int64_t divide, int64_t channel, bool forWatcher)
{
    if (!outputFile.IsValid() || !UsableRunParameters(displayWidth, freqWidthHz, fftSize, speedup, divide))
        return false;
    App& app = TheApp();
    if (RunInProgress() || !app.runFlags.TryClaimRun()) {
        ShowMessage(app.runFlags.RunActiveMessage());
        return false;
    }
    // Every way out that does not leave a worker running gives the claim back.
    auto releaseClaim = qScopeGuard([this] {
        if (!RunInProgress())
            ReleaseRun();
    });
    if (const QString refused = RefusedOutputMessage(outputFile, recordings); !refused.isEmpty()) {
        ShowMessage(refused);
        return false;
    }
    // Held until the run has ended, so no other writer deletes or replaces its file meanwhile.
    OutputClaim outputClaim(outputFile.NativePath());
    if (!outputClaim.Taken()) {
        ShowMessage(BeingWrittenMessage(outputFile.NativePath()));
        return false;
    }

    // Nothing is deleted, created or closed before the run's inputs and output are known good.
    if (QString why = RunPreflight::UnreadableRecordings(recordings, app.RecordingSettingsSnapshot()); !why.isEmpty()) {
        ShowMessage(why);
        return false;
    }
    if (QString why = RunPreflight::OutputProblem(outputFile.NativePath()); !why.isEmpty()) {
        ShowMessage(why);
        return false;
    }
    if (useCustom)
        BuildCustomChannelsList(customFreqs);
    else if (useNdb)
        BuildNdbChannelsList();
    else
        BuildMwChannelsList(use9kHz, use10kHz);
    // A run that could write no channel is refused before the file it replaces is deleted.
    const RunPreflight::RunChannels inBand =
        RunPreflight::ChannelsInBand(recordings, app.RecordingSettingsSnapshot(), mwCarrierFreqs);
    if (!inBand.refusal.isEmpty()) {
        ShowMessage(inBand.refusal);
        return false;
    }
    const std::vector<double>& channels = inBand.channels;
    const RunPlan plan = PlanRun(recordings, RunSettings(app), uint64_t(fftSize), speedup, divide);
    // Nor is one that could write no line; the watcher's recordings still to come bring its lines.
    if (QString why = RunPreflight::NoLine(plan, uint64_t(fftSize), speedup, divide, forWatcher); !why.isEmpty()) {
        ShowMessage(why);
        return false;
    }
    // A run that cannot fit would fill the disk: refused before the old file is deleted.
    if (QString why = RunPreflight::OutputTooLarge(
            outputFile.NativePath(), EstimatedOutputBytes(plan.lines, channels.size(), displayWidth));
        !why.isEmpty()) {
        ShowMessage(why);
        return false;
    }
    if (outputFile.Exists() && !outputFile.Delete()) {
        ShowMessage(RunPreflight::UnableToCreate(outputFile.NativePath(), QStringLiteral("the file there could not be deleted")));
        return false;
    }
    // Made before the file on show is let go, so a failure leaves it open.
    QString createFailure;
    std::shared_ptr<VirtualVolume> volume = VirtualVolume::Create(outputFile.NativePath(), &createFailure);
    if (!volume) {
        ShowMessage(RunPreflight::UnableToCreate(outputFile.NativePath(), createFailure));
        return false;
    }

    remainingTimeLabel_->setText(QStringLiteral("0% completed"));
    timestamps = SharedMemoryBlock();
    timestampsLength = 0;

    auto thread = std::make_shared<ReadDataThread>();
    thread->fftSize = uint64_t(fftSize);
    thread->totalNumberOfLines = 0;
    thread->DisplayFreqWidth = freqWidthHz;
    thread->displayWidth = displayWidth;
    thread->speedupValue = speedup;
    thread->divideValue = divide;
    thread->iqChannelNum = channel == 2 ? 1 : 0;
    thread->waitsForQueuedRecordings = forWatcher;
    theReadDataThread = thread;

    NotesWindow::MainWindowLetsGo(fVirtualVolume);
    fVirtualFile = outputFile;
    fVirtualVolume = std::move(volume);
    WriteIqFiles(*fVirtualVolume, recordings);
    thread->timestampStream = TimestampFile::Create(*fVirtualVolume, freqWidthHz, displayWidth);
    OpenFiles(channels, plan);

    thread->Init(app.runFlags, RunSettings(app), fVirtualVolume);
    activeRun_ = std::make_unique<ActiveRun>(
        ActiveRun{thread, fVirtualVolume, outputFile, IdentityAt(outputFile.NativePath()), std::move(outputClaim)});
    app.runFlags.SetRunOutput(outputFile.NativePath());
    app.alreadyProcessedIQFiles = true;
    checkThreadTimer_->start();
    ShowRunProgressControls(true);
    return true;
}

void MainWindow::WriteIqFiles(VirtualVolume& volume, const QStringList& recordings)
{
    const RecordingSettings settings = TheApp().RecordingSettingsSnapshot();
    auto stream = volume.Child(IqFilesFile::Name).CreateBinaryFile();
    IqFilesFile::WriteCount(*stream, uint32_t(recordings.size()));
    for (const QString& path : recordings) {
        // A recording that does not open keeps its place, with both times 0.
        RecordingFileClass recording;
        recording.settings = settings;
        recording.OpenFile(path);
        IqFilesFile::WriteRecord(*stream, {FileReference(path).NativePath(), double(recording.startTimestamp),
                                           double(recording.endTimestamp)});
        std::this_thread::yield();
    }
    stream->Close();
}

void MainWindow::OpenFiles(const std::vector<double>& channels, const RunPlan& plan)
{
    if (plan.filesToOpen.isEmpty())
        return;
    if (!theReadDataThread || !fVirtualVolume)
        throw NilObjectException("A run's channels need its thread object and FFT file");
    ReadDataThread& thread = *theReadDataThread;
    thread.theFrequencies.clear();
    for (double f : channels) {
        freqObj = std::make_shared<FrequencyClass>();
        freqObj->frequency = f;
        thread.theFrequencies.push_back(freqObj);
        const QString name = ChannelFileName(f);
        freqObj->storageFile = fVirtualVolume->Child(name);
        freqObj->theStream = ChannelFile::Create(*fVirtualVolume, name);
        std::this_thread::yield();
    }
    // The estimate counts the gap lines the run writes for the pauses between recordings too,
    // so the bars and the percentage reach the end together.
    thread.filesToOpen = plan.filesToOpen;
    thread.totalNumberOfLines = plan.lines;
}

void MainWindow::ShowRunProgressControls(bool running)
{
    // A new run's bars start empty, beside its "0% completed", not where the last one ended.
    if (running) {
        SetProgressBar(*readThreadProgressBar_, 0, 0);
        SetProgressBar(*totalReadProgressBar_, CompletionOf(0, 0).bar);
    }
    popupTimestampInterval_->setVisible(!running);
    readThreadProgressBar_->setVisible(running);
    totalReadProgressBar_->setVisible(running);
    remainingTimeLabel_->setVisible(running);
    positionLabel_->setVisible(!running);
}

void MainWindow::CheckThreadTimer_Action()
{
    TheApp().UpdateDebugMessages();
    if (!activeRun_) {
        remainingTimeLabel_->hide();
        return;
    }
    ReadDataThread& thread = *activeRun_->thread;
    SetProgressBar(*readThreadProgressBar_, thread.currentLine.load(), thread.numberOfLines.load());
    const RunCompletion completion = CompletionOf(thread.currentTotalLine.load(), thread.totalNumberOfLines);
    SetProgressBar(*totalReadProgressBar_, completion.bar);
    remainingTimeLabel_->setText(completion.text);
    remainingTimeLabel_->setVisible(!completion.text.isEmpty());
    if (thread.doneProcessing.load(std::memory_order_acquire)) {
        thread.doneProcessing.store(false);
        checkThreadTimer_->stop();
        DoDoneProcessing();
    }
}

bool MainWindow::CapWaterfallLines(int64_t& lines)
{
    if (lines <= MaxWaterfallLines)
        return false;
    lines = MaxWaterfallLines;
    ShowMessage(QStringLiteral(
        "Waterfalls must be less than 16K lines long. Part of this waterfall will be truncated. You can reduce the "
        "length of the waterfall by increasing the FFT length, or reducing the number of files being processed."));
    return true;
}

void MainWindow::DoDoneProcessing()
{
    if (!activeRun_)
        return;
    const std::unique_ptr<ActiveRun> run = std::move(activeRun_);
    run->thread->Wait();
    const std::exception_ptr error = run->thread->TakeRunError();
    // The watcher logs its run's notes in its window; any other run's are told at its end.
    const QStringList notes =
        run->thread->waitsForQueuedRecordings ? QStringList() : TheApp().runFlags.TakeRunNotes();
    ReleaseRun();
    run->outputClaim.Release();
    // Another program may have replaced or removed the file meanwhile: the run's lines are
    // then in no file on disk, and no message may say they are kept.
    const std::optional<FileIdentity> now = IdentityAt(run->outputFile.NativePath());
    const bool fileIsTheRuns = now && now == run->fileId;

    // The run's file is shown, also when another one was opened while it ran.
    theReadDataThread = run->thread;
    NotesWindow::MainWindowLetsGo(fVirtualVolume, run->volume);
    fVirtualVolume = run->volume;
    fVirtualFile = run->outputFile;

    nLines = int64_t(std::min<uint64_t>(theReadDataThread->totalNumberOfLines, INT64_MAX));
    CapWaterfallLines(nLines);
    pic = QImage(int(theReadDataThread->displayWidth), int(nLines) + 10, QImage::Format_RGB32);
    try {
        SetChannelsMenu();
        SelectDisplayFrequency(0);
    } catch (const IOException& e) {
        // A file the run could not finish writing (a full disk) may not read back either.
        ShowMessage(FftFileCheck::DamagedMessage(fVirtualFile.NativePath(), FftFileCheck::DamageOf(e)));
    }
    if (theReadDataThread->theFrequencies.empty()) {
        // No channel of the list lay in the band: nothing of an earlier file stays on show.
        displayFrequency.reset();
        nLines = 0;
        pic = QImage();
    }
    SetScrollerRange();
    ShowRunProgressControls(false);
    RefreshWaterfall();
    setWindowTitle(TitleShownAsIs(fVirtualFile.Name()));

    // A recording that could not be read when the run came to it was left out; the lines of
    // the others stay. Told once, here, as the worker shows nothing.
    if (const QStringList leftOut = run->thread->TakeLeftOutRecordings(); !leftOut.isEmpty())
        ShowMessage(QStringLiteral("These I/Q files were left out of the run, as they could not be read:\n")
                    + leftOut.join(u'\n'));
    if (!notes.isEmpty())
        ShowMessage(notes.join(u'\n'));

    // A write that failed (a full disk, an I/O error) ends the run with a message; what was
    // committed before it, whole lines only, stays. Any other error that ended the run early
    // reaches the crash dialog once the window is settled.
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const IOException&) {
            // The failure may have reached the worker through a stream, in its words.
            const QString failure = run->volume->LastFailure();
            if (failure.isEmpty())
                throw;
            ShowMessage(QStringLiteral("The processing run has ended: ") + fVirtualFile.Name()
                        + QStringLiteral(" could not be written (") + failure + QStringLiteral("). ")
                        + (fileIsTheRuns ? KeptLinesText(*run->volume) : ReplacedFileText()));
            return;
        }
    }
    if (!fileIsTheRuns)
        ShowMessage(QStringLiteral("The processing run has ended. ") + ReplacedFileText());
}

void MainWindow::ReleaseRun()
{
    if (App* app = App::Instance())
        app->runFlags.ReleaseRun();
}

void MainWindow::AbortRun()
{
    if (!activeRun_)
        return;
    checkThreadTimer_->stop();
    const std::unique_ptr<ActiveRun> run = std::move(activeRun_);
    run->thread->Abort();
    ReleaseRun();
}
