#include "processing/LinePipeline.h"

#include "processing/KarvelLibrary.h"

#include <algorithm>

namespace {

// Blocks in flight stay within this much memory (a block of n points takes 8n bytes): at the
// longest FFT only two are in flight, each transform then threaded.
constexpr uint64_t kSlotBudgetBytes = uint64_t(512) << 20;

} // namespace

LinePipeline::LinePipeline(KarvelLibrary& library, int threads, int32_t width, double lower, double upper)
    : library_(library), width_(width), lower_(lower), upper_(upper)
{
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    workers_.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

LinePipeline::~LinePipeline()
{
    Discard();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    workToDo_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

int32_t LinePipeline::Slots(uint64_t fftSize) const
{
    // Beside the workers' lines, one being read and one being written.
    const uint64_t wanted = uint64_t(Threads()) + 2;
    const uint64_t fit = kSlotBudgetBytes / std::max<uint64_t>(fftSize * 8, 1);
    return int32_t(std::clamp<uint64_t>(std::min(wanted, fit), 1, 256));
}

void LinePipeline::SetSpans(std::vector<Span> spans)
{
    std::lock_guard lock(mutex_);
    spans_ = std::move(spans);
}

int32_t LinePipeline::FreeSlot(int32_t slots, const Writer& write)
{
    {
        std::lock_guard lock(mutex_);
        if (int32_t(inFlight_.size()) < slots) {
            for (int32_t slot = 0;; ++slot) {
                const bool taken = std::any_of(inFlight_.begin(), inFlight_.end(),
                                               [slot](const Line& line) { return line.slot == slot; });
                if (!taken)
                    return slot;
            }
        }
    }
    const int32_t slot = inFlight_.front().slot; // only this thread adds or removes lines
    WriteOldest(write);
    return slot;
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
        line.values.resize(spans_.size() * size_t(width_));
        inFlight_.push_back(std::move(line));
        waiting_.push_back(&inFlight_.back());
    }
    workToDo_.notify_one();
}

void LinePipeline::WriteOldest(const Writer& write)
{
    std::unique_lock lock(mutex_);
    lineDone_.wait(lock, [this] { return inFlight_.front().done; });
    Line line = std::move(inFlight_.front());
    inFlight_.pop_front();
    lock.unlock();
    if (line.error)
        std::rethrow_exception(line.error);
    write(line);
    lock.lock();
    spare_.push_back(std::move(line));
}

void LinePipeline::Drain(const Writer& write)
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (inFlight_.empty())
                return;
        }
        WriteOldest(write);
    }
}

void LinePipeline::Discard()
{
    std::unique_lock lock(mutex_);
    waiting_.clear();
    lineDone_.wait(lock, [this] { return busy_ == 0; });
    inFlight_.clear();
}

void LinePipeline::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        workToDo_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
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
        lineDone_.notify_all();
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
        line.error = std::current_exception();
    }
}
