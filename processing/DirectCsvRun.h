// The reading half of a direct run: the CSV file, and for each recording handed to it the
// blocks read (a partial block carried into the next recording), transformed by the signal
// library and written as one row each: the block's time and, per listed frequency, the peak
// level in its band, or -999 outside the recording's usable band. A recording is read on a
// worker thread of its own that touches no widget and no setting: what it needs is handed in.
// Opening the recordings and everything shown stays with the caller, on the main thread.
#pragma once

#include "processing/CarryRule.h"
#include "processing/DirectCsvRules.h"
#include "processing/RunBuffer.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class KarvelLibrary;
class RecordingFileClass;
class WholeFileWriter;

struct DirectCsvFormat {
    QString separator;
    QChar decimalMark = u'.';                      // of the header's frequencies
    std::function<QString(double unixTime)> dateText; // the row's date column
    std::function<QString(double level)> levelText;
};

class DirectCsvRun {
public:
    enum class End { Finished, Stopped, WriteFailed, Failed };

    static constexpr int64_t kDisplayWidth = 100;
    static constexpr double kOutsideBand = -999;

    DirectCsvRun(KarvelLibrary& library, int64_t fftSize, std::vector<double> freqsKHz, DirectCsvFormat format);
    ~DirectCsvRun(); // stops and waits for a recording still being read
    DirectCsvRun(const DirectCsvRun&) = delete;
    DirectCsvRun& operator=(const DirectCsvRun&) = delete;

    // Begins the CSV file beside an earlier one of that name, which stays as it was until
    // CommitOutput, and writes its header. The name is claimed from here to the commit or drop;
    // a file that cannot be begun (WriteError says why) is CannotCreate.
    enum class Output { Written, CannotCreate, CannotWrite };
    Output CreateOutput(const QString& path);
    // Syncs the new file and puts it in the earlier one's place; false, the earlier file kept,
    // when a write, the sync or the rename failed.
    bool CommitOutput();
    // Drops the new file; an earlier one stays as it was.
    void DiscardOutput();
    // Why the first failed write failed; "" while none has.
    QString WriteError() const { return writeError_; }

    // Reads rec (opened, corrected, planned) on the calling thread.
    End ProcessRecording(RecordingFileClass& rec, const DirectCsvPlan& plan);
    // The same on a worker thread, which then calls done with the end (on that thread). The
    // run keeps rec until the next Start or its own end.
    void Start(std::unique_ptr<RecordingFileClass> rec, DirectCsvPlan plan, std::function<void(End)> done);
    // The recording being read ends after its current row.
    void RequestStop() { stop_.store(true); }
    // Waits for the worker, if any.
    void Wait();
    // The error that ended a recording with End::Failed.
    std::exception_ptr Error() const { return error_; }

    // Progress of the recording being read, for a display on another thread.
    uint64_t Position() const { return position_.load(); }
    uint64_t Length() const { return length_.load(); }
    uint64_t Rows() const { return rows_.load(); }
    // A partial block waits for the next recording.
    uint64_t CarriedBytes() const { return runs_.KeptBytes(); }

private:
    End ReadBlocks(RecordingFileClass& rec, const DirectCsvPlan& plan);
    void Insert(int64_t bytesPerPair, const unsigned char* pairs);
    QString Row(double time, const DirectCsvPlan& plan);
    bool WriteLine(const QString& line);
    void NoteWriteFailure(const QString& reason);

    KarvelLibrary& library_;
    int64_t fftSize_;
    std::vector<double> freqs_;
    DirectCsvFormat format_;
    std::unique_ptr<WholeFileWriter> output_;
    bool writeFailed_ = false;
    QString writeError_;

    RunBuffer runs_;
    SampleLayout carriedLayout_;
    double carriedTime_ = 0; // the carried part's first pair
    double carriedEnd_ = 0;  // its recording's end
    std::vector<int16_t> dbBuf_;

    std::unique_ptr<RecordingFileClass> recording_;
    std::thread worker_;
    std::exception_ptr error_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> position_{0};
    std::atomic<uint64_t> length_{0};
    std::atomic<uint64_t> rows_{0};
};
