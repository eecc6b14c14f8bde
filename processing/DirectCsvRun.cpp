#include "processing/DirectCsvRun.h"

#include "karvel/karvel.h"
#include "platform/LineEnd.h"
#include "platform/Numbers.h"
#include "platform/WholeFileWriter.h"
#include "processing/KarvelLibrary.h"
#include "recording/RecordingFileClass.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr double kLevelUpper = 10.0;
constexpr double kLevelLower = -150.0;

} // namespace

DirectCsvRun::DirectCsvRun(KarvelLibrary& library, int64_t fftSize, std::vector<double> freqsKHz,
                           DirectCsvFormat format)
    : library_(library),
      fftSize_(std::clamp<int64_t>(fftSize, KARVEL_MIN_FFT_SIZE, KARVEL_MAX_FFT_SIZE)),
      freqs_(std::move(freqsKHz)),
      format_(std::move(format)),
      runs_(uint64_t(fftSize_), 1, 1, 0),
      dbBuf_(16384, 0)
{
}

DirectCsvRun::~DirectCsvRun()
{
    RequestStop();
    Wait();
}

DirectCsvRun::Output DirectCsvRun::CreateOutput(const QString& path)
{
    // Nothing held back: each row reaches the file as it is written, so a failing write shows at once.
    output_ = std::make_unique<WholeFileWriter>(path, 0);
    if (!output_->Open()) {
        NoteWriteFailure(output_->Error());
        output_.reset();
        return Output::CannotCreate;
    }
    return WriteLine(DirectCsvHeader(freqs_, format_.separator, format_.decimalMark)) ? Output::Written
                                                                                      : Output::CannotWrite;
}

bool DirectCsvRun::CommitOutput()
{
    if (!output_)
        return !writeFailed_;
    // Rows the disk did not take are a failed write too, not a finished run.
    if (!writeFailed_ && !output_->Commit())
        NoteWriteFailure(output_->Error());
    output_.reset();
    return !writeFailed_;
}

void DirectCsvRun::DiscardOutput() { output_.reset(); }

void DirectCsvRun::NoteWriteFailure(const QString& reason)
{
    if (!writeFailed_)
        writeError_ = reason;
    writeFailed_ = true;
}

bool DirectCsvRun::WriteLine(const QString& line)
{
    if (!output_)
        NoteWriteFailure(QStringLiteral("the file is not open"));
    // One write per line, so a failure never leaves half a row behind a good one unnoticed.
    else if (!writeFailed_ && !output_->Write((line + kLineEnd).toUtf8()))
        NoteWriteFailure(output_->Error());
    return !writeFailed_;
}

void DirectCsvRun::Start(std::unique_ptr<RecordingFileClass> rec, DirectCsvPlan plan, std::function<void(End)> done)
{
    Wait();
    recording_ = std::move(rec);
    stop_.store(false);
    worker_ = std::thread([this, plan = std::move(plan), done = std::move(done)] {
        const End end = ProcessRecording(*recording_, plan);
        if (done)
            done(end);
    });
}

void DirectCsvRun::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

DirectCsvRun::End DirectCsvRun::ProcessRecording(RecordingFileClass& rec, const DirectCsvPlan& plan)
{
    try {
        return ReadBlocks(rec, plan);
    } catch (...) {
        error_ = std::current_exception();
        return End::Failed;
    }
}

DirectCsvRun::End DirectCsvRun::ReadBlocks(RecordingFileClass& rec, const DirectCsvPlan& plan)
{
    if (writeFailed_)
        return End::WriteFailed;
    if (!plan.readable || !rec.ReadStream)
        return End::Finished;
    BinaryStream& in = *rec.ReadStream;
    position_.store(in.Position());
    length_.store(in.Length());

    // A recording with no sample bytes leaves a pending carry to the next one.
    if (RunBuffer::Exhausted(in))
        return End::Finished;
    const SampleLayout layout{plan.bytesPerPair, plan.pairsPerFrame};
    if (runs_.KeptBytes() > 0
        && !CarryCompletesBlock(carriedLayout_, carriedEnd_, layout, plan.startTime, plan.timestampDelta))
        runs_.DropCarry();
    runs_.BeginRecording(plan.bytesPerPair, plan.pairsPerFrame);
    CheckLibraryStatus(library_.set_up_display_fft(int32_t(fftSize_), ToInt32(plan.rate)), "the FFT set-up");

    // A completed carried block takes the time of its carried part; the rows after it follow
    // this recording's block time from there.
    double time = runs_.KeptBytes() > 0 ? carriedTime_ : plan.startTime;
    while (!stop_.load()) {
        // Ended exactly on a block's end.
        if (RunBuffer::Exhausted(in))
            break;
        const bool carried = runs_.KeptBytes() > 0;
        const uint64_t pairs = runs_.NextPass(in, [](const unsigned char*, uint64_t) {});
        position_.store(in.Position());
        if (pairs == 0) {
            // Less than a block was left: its whole frames wait for the next recording. They
            // replaced a carry that this recording could not complete, and so take its start.
            carriedLayout_ = layout;
            carriedTime_ = carried ? plan.startTime : time;
            carriedEnd_ = carriedTime_ + double(runs_.KeptBytes() / (uint64_t(plan.bytesPerPair) * plan.pairsPerFrame)) / plan.rate;
            break;
        }
        Insert(plan.bytesPerPair, runs_.Pairs());
        if (!WriteLine(Row(time, plan)))
            return End::WriteFailed;
        rows_.fetch_add(1);
        time += plan.timestampDelta;
    }
    return stop_.load() ? End::Stopped : End::Finished;
}

void DirectCsvRun::Insert(int64_t bytesPerPair, const unsigned char* pairs)
{
    const int32_t n = int32_t(fftSize_);
    switch (bytesPerPair) {
    case 4: CheckLibraryStatus(library_.insert_new_data_16_bits(n, pairs), "16-bit samples"); break;
    case 6: CheckLibraryStatus(library_.insert_new_data_24_bits(n, pairs), "24-bit samples"); break;
    default: CheckLibraryStatus(library_.insert_new_data_32_bits(n, pairs), "32-bit samples"); break;
    }
}

QString DirectCsvRun::Row(double time, const DirectCsvPlan& plan)
{
    QString row = format_.dateText(time) + format_.separator + UnixTimeText(time);
    for (size_t i = 0; i < freqs_.size(); ++i) {
        const double low = plan.freqStart[i];
        const double high = plan.freqEnd[i];
        CheckLibraryStatus(library_.draw_display_dB(0, int32_t(kDisplayWidth), ToInt32(low), ToInt64(high), dbBuf_.data(),
                                              kLevelUpper, kLevelLower, (low + high) / 2),
                     "a frequency's band");
        double peak = kOutsideBand;
        for (int64_t j = 0; j < kDisplayWidth; ++j)
            peak = std::max(peak, double(dbBuf_[size_t(j)]) * 0.0078125);
        row += format_.separator + format_.levelText(plan.okToWrite[i] ? peak : kOutsideBand);
    }
    return row;
}
