// The run: start, the walk over the recordings, the directory watcher's queue, and the end.
#include "processing/ReadDataThread.h"

#include "karvel/karvel.h"
#include "platform/Exceptions.h"
#include "processing/KarvelLibrary.h"
#include "processing/RunFlags.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <stdexcept>

ReadDataThread::ReadDataThread() = default;

ReadDataThread::~ReadDataThread()
{
    Abort();
}

void ReadDataThread::Init(RunFlags& flags, const ProcessingSettings& settings,
                          std::shared_ptr<VirtualVolume> volume, KarvelLibrary* library)
{
    if (started_)
        throw std::logic_error("A processing thread runs only once");
    if (!volume)
        throw NilObjectException("Init: the run has no FFT file");
    if (!timestampStream)
        throw NilObjectException("Init: the run has no TIMESTAMP.DAT stream");
    for (const auto& channel : theFrequencies) {
        if (!channel)
            throw NilObjectException("Init: a channel of the run is missing");
    }
    if (fftSize < KARVEL_MIN_FFT_SIZE || fftSize > KARVEL_MAX_FFT_SIZE)
        throw std::invalid_argument("FFT length out of range: " + std::to_string(fftSize));
    if (displayWidth < 1 || displayWidth > INT32_MAX)
        throw std::invalid_argument("Display width out of range: " + std::to_string(displayWidth));

    // Values no caller should pass, held where the line arithmetic stays meaningful.
    speedupValue = std::clamp<int64_t>(speedupValue, 1, int64_t(fftSize));
    divideValue = std::max<int64_t>(divideValue, 1);
    iqChannelNum = iqChannelNum == 1 ? 1 : 0;

    flags_ = &flags;
    settings_ = settings;
    volume_ = std::move(volume);
    library_ = library ? library : &KarvelLibrary::Shared();
    ClearStopRequests();
    flags.shouldStopProcessingAllFiles.store(false);
    flags.TakeRunNotes(); // an earlier run's notes are not this one's

    currentLine.store(0);
    numberOfFiles = int64_t(filesToOpen.size()) - 1;
    dbBuf.assign(size_t(displayWidth), 0);

    if (waitsForQueuedRecordings)
        flags.OpenQueue();
    started_ = true;
    running_.store(true, std::memory_order_release);
    worker_ = std::thread([this] { Run(); });
}

void ReadDataThread::Wait()
{
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
}

void ReadDataThread::Abort()
{
    {
        std::lock_guard lock(waitMutex_);
        abort_.store(true, std::memory_order_release);
    }
    waitCv_.notify_all();
    Wait();
}

std::exception_ptr ReadDataThread::TakeRunError()
{
    if (!doneProcessing.load(std::memory_order_acquire) && IsRunning())
        return nullptr;
    return std::exchange(runError_, nullptr);
}

QStringList ReadDataThread::TakeLeftOutRecordings()
{
    std::lock_guard lock(leftOutMutex_);
    return std::exchange(leftOut_, {});
}

void ReadDataThread::Run()
{
    try {
        currentTotalLine.store(0);
        runs_.emplace(fftSize, speedupValue, divideValue, iqChannelNum);
        writeLine_ = [this](const LinePipeline::Line& line) { WriteDataLine(line); };
        volume_->SetCommitOnWrite(false); // EndLine commits, between lines
        flags_->SetMessage(QStringLiteral("Checking for existing files"));
        WalkRecordings();
        ServeQueuedRecordings();
    } catch (...) {
        runError_ = std::current_exception();
    }
    EndRun();
}

void ReadDataThread::ClearStopRequests()
{
    flags_->shouldStopProcessingCurrentFile.store(false);
}

void ReadDataThread::WalkRecordings()
{
    for (int64_t i = 0; i <= numberOfFiles && !Aborted(); ++i) {
        // Read-only: the list shares its data with the caller's copy, and detaching it here would
        // race with the caller detaching its own.
        const QString& file = filesToOpen.at(i);
        flags_->SetMessage("Processing " + QFileInfo(file).fileName());
        ProcessFile(file);
        ClearStopRequests();
        if (flags_->shouldStopProcessingAllFiles.exchange(false))
            return;
        std::this_thread::yield();
    }
}

void ReadDataThread::ServeQueuedRecordings()
{
    if (!waitsForQueuedRecordings)
        return;
    while (flags_->autoProcessWindowOpen.load() && flags_->QueueOpen() && !Aborted()) {
        const QString file = flags_->TakeNewFile();
        if (file.isEmpty()) {
            flags_->SetMessage(QStringLiteral("Waiting..."));
        } else {
            flags_->SetMessage("Processing " + QFileInfo(file).fileName());
            ProcessFile(file);
        }
        // Stopping all files, while a queued recording is processed or while the run waits,
        // ends the wait: the queued recordings are let go.
        ClearStopRequests();
        if (flags_->shouldStopProcessingAllFiles.exchange(false))
            return;
        volume_->CommitIfDue();
        PauseForQueue();
        std::this_thread::yield();
    }
}

void ReadDataThread::PauseForQueue()
{
    std::unique_lock lock(waitMutex_);
    waitCv_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return Aborted(); });
}

void ReadDataThread::EndRun()
{
    // Every step runs whatever failed before it; the first error is the one reported.
    auto step = [this](auto&& action) {
        try {
            action();
        } catch (...) {
            if (!runError_)
                runError_ = std::current_exception();
        }
    };
    // The watcher learns at its next recording that no run takes them any more.
    if (waitsForQueuedRecordings)
        flags_->CloseQueue();
    if (runs_)
        runs_->DropCarry();
    pipeline_.reset(); // no line in flight after an error: its workers and writer end here
    for (const auto& channel : theFrequencies) {
        step([&] {
            if (channel && channel->theStream)
                channel->theStream->Close();
        });
    }
    step([&] { timestampStream->Close(); });
    step([&] {
        if (recordingFile)
            recordingFile->CloseFile();
    });
    step([&] { volume_->Flush(); });
    volume_->SetCommitOnWrite(true);
    volume_.reset();
    running_.store(false, std::memory_order_release);
    doneProcessing.store(true, std::memory_order_release);
}
