/*
 * Runs the run's thread, the workers and a writer around one mutex. FreeSlot and Submit queue a
 * line, workers render it outside the lock, and the writer takes only a finished front of
 * inFlight_. A write error halts writing and is raised by FreeSlot or Drain until Discard clears
 * it.
 */
#include "processing/LinePipeline.h"

#include "processing/KarvelLibrary.h"

#include <algorithm>

namespace {

// Blocks in flight stay within this much memory (a block of n points takes 8n bytes): at the
// longest FFT only two are in flight, each transform then threaded.
constexpr uint64_t kSlotBudgetBytes = uint64_t(512) << 20;
// Drawn lines waiting for the writer, per slot: enough to ride out a slow commit.
constexpr size_t kWaitingLinesPerSlot = 4;

} // namespace

LinePipeline::LinePipeline(KarvelLibrary& library, int threads, int32_t width, double lower, double upper,
                           Writer write)
    : library_(library), width_(width), lower_(lower), upper_(upper), write_(std::move(write))
{
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    workers_.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
    writer_ = std::thread([this] { WriteLines(); });
}

LinePipeline::~LinePipeline()
{
    // Discard empties the queue and waits out held lines first, so quit_ then finds workers idle
    // and the writer holding nothing.
    Discard();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    // Workers wait on workToDo_ and the writer on changed_, so both must wake to see quit_.
    workToDo_.notify_all();
    changed_.notify_all();
    for (auto& worker : workers_)
        worker.join();
    writer_.join();
}

int32_t LinePipeline::Slots(uint64_t fftSize) const
{
    // Beside the workers' lines, one being read.
    const uint64_t wanted = uint64_t(Threads()) + 2;
    // With 8 threads, wanted is 10. At fftSize 2^25 a block takes 256 MiB, so fit is 2. The max
    // stops a zero size dividing by zero.
    const uint64_t fit = kSlotBudgetBytes / std::max<uint64_t>(fftSize * 8, 1);
    // Above 2^26 points fit is 0, and the clamp still gives one slot.
    return int32_t(std::clamp<uint64_t>(std::min(wanted, fit), 1, 256));
}

void LinePipeline::SetSpans(std::vector<Span> spans)
{
    std::lock_guard lock(mutex_);
    spans_ = std::move(spans);
}

// A drawn line no longer needs its slot: its values are its own.
bool LinePipeline::SlotTaken(int32_t slot) const
{
    return std::any_of(inFlight_.begin(), inFlight_.end(),
                       [slot](const Line& line) { return !line.done && line.slot == slot; });
}

void LinePipeline::RaiseWriteError()
{
    if (writeError_)
        std::rethrow_exception(writeError_);
}

int32_t LinePipeline::FreeSlot(int32_t slots)
{
    std::unique_lock lock(mutex_);
    int32_t free = -1;
    changed_.wait(lock, [&] {
        if (writeError_)
            return true;
        // This also counts drawn lines not yet written, so a slow writer holds back reading. Two
        // slots allow 8 lines.
        if (inFlight_.size() >= size_t(slots) * kWaitingLinesPerSlot)
            return false;
        for (int32_t slot = 0; slot < slots; ++slot) {
            if (!SlotTaken(slot)) {
                free = slot;
                return true;
            }
        }
        return false;
    });
    // free stays -1 only when writeError_ ended the wait, and then this throws, so every return is
    // a slot index.
    RaiseWriteError();
    return free;
}

void LinePipeline::Submit(int32_t slot, double time)
{
    {
        std::lock_guard lock(mutex_);
        Line line;
        if (!spare_.empty()) {
            line = std::move(spare_.back());
            spare_.pop_back();
        }
        line.slot = slot;
        line.time = time;
        line.error = nullptr;
        line.done = false;
        // Render writes width_ values per span, back to back.
        line.values.resize(spans_.size() * size_t(width_));
        inFlight_.push_back(std::move(line));
        // It is safe to point into inFlight_, because deque push_back and pop_front keep the other
        // elements' addresses.
        waiting_.push_back(&inFlight_.back());
    }
    workToDo_.notify_one();
}

void LinePipeline::Drain()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return writeError_ || inFlight_.empty(); });
    RaiseWriteError();
}

void LinePipeline::Discard()
{
    std::unique_lock lock(mutex_);
    // Clearing waiting_ first stops workers taking more lines. inFlight_ is cleared only once no
    // worker or writer holds a Line.
    waiting_.clear();
    changed_.wait(lock, [this] { return busy_ == 0 && !writing_; });
    inFlight_.clear();
    writeError_ = nullptr;
}

void LinePipeline::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        workToDo_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
        // This is reached only with quit_ set, and queued lines are rendered before a worker
        // exits.
        if (waiting_.empty())
            return;
        Line* line = waiting_.front();
        waiting_.pop_front();
        ++busy_;
        lock.unlock();
        Render(*line);
        lock.lock();
        line->done = true;
        --busy_;
        // This wakes the writer, FreeSlot and Discard, which all wait on changed_.
        changed_.notify_all();
    }
}

void LinePipeline::Render(Line& line)
{
    try {
        CheckLibraryStatus(library_.transform_block(line.slot), "a block's transform");
        int16_t* values = line.values.data();
        for (const Span& span : spans_) {
            CheckLibraryStatus(library_.draw_block_dB(line.slot, width_, span.low, span.high, values, upper_,
                                                      lower_, span.middle),
                               "a channel's line");
            values += width_;
        }
    } catch (...) {
        // An error stays with its line and becomes writeError_ only when the writer reaches that
        // line in order.
        line.error = std::current_exception();
    }
}

// The oldest line once drawn, written outside the lock; after an error nothing more is written
// until the run's thread has dropped the lines in flight.
void LinePipeline::WriteLines()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            // Only the front is checked, so a later line drawn first waits, keeping the order of
            // submission.
            return quit_ || (!writeError_ && !inFlight_.empty() && inFlight_.front().done);
        });
        if (quit_)
            return;
        Line& line = inFlight_.front();
        writing_ = true;
        lock.unlock();
        std::exception_ptr error = line.error;
        if (!error) {
            try {
                write_(line);
            } catch (...) {
                error = std::current_exception();
            }
        }
        lock.lock();
        writing_ = false;
        if (error) {
            // The failed line stays in inFlight_, so Drain returns through the error, and the
            // writer's predicate blocks until Discard.
            writeError_ = error;
        } else {
            spare_.push_back(std::move(inFlight_.front()));
            inFlight_.pop_front();
        }
        changed_.notify_all();
    }
}
