// The processing thread. A run's object carries the run's parameters, recordings, channels
// and progress, and is started once with Init; the main window also keeps an object that is
// never started, holding the geometry and channels of the FFT file on show.
//
// The main thread sets the parameters, then calls Init, then polls numberOfLines,
// currentLine, currentTotalLine and doneProcessing. Once doneProcessing reads true (acquire)
// every stream of the run is closed, the container is committed, the worker has finished
// touching the object, and TakeRunError() tells whether an error ended the run early.
#pragma once

#include "fftfile/VirtualVolume.h"
#include "platform/BinaryStream.h"
#include "platform/FileIdentity.h"
#include "processing/CarryRule.h"
#include "processing/FrequencyClass.h"
#include "processing/LinePipeline.h"
#include "processing/ProcessingSettings.h"
#include "processing/RunBuffer.h"
#include "recording/RecordingFileClass.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct RecordingLines;
struct RunFlags;
class KarvelLibrary;

class ReadDataThread {
public:
    ReadDataThread();
    // A run still going is ended at its next line and waited for; what it wrote is committed.
    ~ReadDataThread();
    ReadDataThread(const ReadDataThread&) = delete;
    ReadDataThread& operator=(const ReadDataThread&) = delete;

    // Parameters, set on the main thread before Init (and the viewer's geometry).
    uint64_t fftSize = 0;                 // points per FFT
    double DisplayFreqWidth = 0;          // Hz across one channel's line
    int64_t displayWidth = 0;             // values per line
    int64_t speedupValue = 0;             // 1 .. 64
    int64_t divideValue = 0;              // 1, 2, 4 or 8
    int64_t iqChannelNum = 0;             // pair used from two-pair recordings: 0 or 1
    QStringList filesToOpen;              // the run's recordings, earliest start first
    std::vector<std::shared_ptr<FrequencyClass>> theFrequencies;
    std::unique_ptr<BinaryStream> timestampStream; // on "TIMESTAMP.DAT", after its header
    uint64_t totalNumberOfLines = 0;      // the run's estimate, gap lines not counted
    int64_t numberOfFiles = 0;            // last index of filesToOpen, set by Init
    // The directory watcher's run: after its own recordings it serves the watcher's queue
    // for as long as the watcher is open. Any other run ends after its own recordings.
    bool waitsForQueuedRecordings = false;
    // Tests only: called on the worker once a recording is open, before its lines are read.
    std::function<void(const QString& file)> recordingOpened;
    int workerThreads = 0;                // threads transforming and drawing lines; 0: one per core

    // Centre in Hz of the channel being rendered (run) or shown (viewer).
    std::atomic<double> displayCenterFreq{0};

    // Progress, written by the worker.
    std::atomic<uint64_t> numberOfLines{0};    // lines of the recording in hand
    std::atomic<uint64_t> currentLine{0};      // line passes done in it
    std::atomic<uint64_t> currentTotalLine{0}; // lines written in the run, gap lines included
    // Set (release) as the run's last step; the poller clears it once it has acted on it.
    std::atomic<bool> doneProcessing{false};

    // The record of the recording in hand; the worker's alone while the run goes.
    std::unique_ptr<RecordingFileClass> recordingFile;

    // Starts the run on its own thread. flags are the stop requests and the directory
    // watcher's hand-over (both stop requests are cleared here: a stop pressed while no run
    // was active is not meant for this one); settings are App's values at this moment; the
    // run owns volume and commits it at its end. Raises std::invalid_argument for a geometry
    // no run can use and std::logic_error when the object was started before.
    void Init(RunFlags& flags, const ProcessingSettings& settings, std::shared_ptr<VirtualVolume> volume,
              KarvelLibrary* library = nullptr);

    // Started and not yet finished.
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }
    // Waits for the worker to return (at once after doneProcessing).
    void Wait();
    // Ends the run at its next line or gap line (the quit path), then waits for it.
    void Abort();
    // The error that ended the run early, once; empty when it ended normally.
    std::exception_ptr TakeRunError();
    // The recordings the run left out since the last call, each as its path and why (it was
    // gone, or no reader took it); the main thread reports them. Callable while the run goes.
    QStringList TakeLeftOutRecordings();

private:
    void Run();
    void WalkRecordings();
    void ServeQueuedRecordings();
    void EndRun();
    void ProcessFile(const QString& file);
    void LeaveOut(const QString& file, const QString& why);
    void DeleteRecording(RecordingFileClass& rec, bool completed, uint64_t openedLength,
                         const QDateTime& openedModified, const std::optional<FileIdentity>& openedId);
    QString KeepReason(const RecordingFileClass& rec, bool completed, uint64_t openedLength,
                       const QDateTime& openedModified) const;

    // Per-recording steps.
    bool RoomForRecording(RecordingFileClass& rec, const RecordingLines& lines);
    bool PrepareRecording(RecordingFileClass& rec, uint64_t lines);
    void WriteGapLines(double start, double delta);
    bool RunLineLoop(RecordingFileClass& rec, double start, double delta);
    void SetUpPipeline(const RecordingFileClass& rec);
    void InsertPairs(const RecordingFileClass& rec, const unsigned char* pairs, uint64_t count, bool transform);
    void QueueDataLine(const RecordingFileClass& rec, int32_t slot, uint64_t newPairs, double time);
    void LoadBlock(const RecordingFileClass& rec, int32_t slot, uint64_t newPairs);
    void WriteDataLine(const LinePipeline::Line& line);
    void WriteLineToChannels();
    void WriteLine(BinaryStream& stream, const int16_t* values);
    void EndLine();
    void ClearStopRequests();
    bool Aborted() const { return abort_.load(std::memory_order_acquire); }
    void PauseForQueue();

    RunFlags* flags_ = nullptr;
    ProcessingSettings settings_;
    std::shared_ptr<VirtualVolume> volume_;
    KarvelLibrary* library_ = nullptr;
    std::optional<RunBuffer> runs_;
    std::optional<LinePipeline> pipeline_;
    int32_t slots_ = 0;                   // the library's block slots the pipeline fills
    LinePipeline::Writer writeLine_;
    std::vector<int16_t> dbBuf;           // one channel's line
    double lastTimestamp = 0;             // the time after the last line written
    bool streamStarted_ = false;          // a recording of this run has set up the library
    SampleLayout carryLayout_;            // of the recording a kept short run came from
    double carryEnd_ = 0;                 // when that recording's samples end

    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> abort_{false};
    std::mutex waitMutex_;
    std::condition_variable waitCv_;
    std::exception_ptr runError_;
    std::mutex leftOutMutex_;
    QStringList leftOut_;
    bool started_ = false;
};
