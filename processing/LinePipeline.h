// Lines in flight. The run's thread reads each line's block into a free block slot of the
// signal library and hands the line over; worker threads transform it and draw every channel's
// values; a writer thread takes the finished lines in order and writes them, so lines reach the
// FFT file, and commits fall between them, exactly as one thread would write them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class KarvelLibrary;

class LinePipeline {
public:
    // One channel's draw: its span in Hz about the recording's centre.
    struct Span {
        int32_t low = 0;
        int64_t high = 0;
        double middle = 0;
    };
    // A finished line: its time and every channel's values, channel after channel.
    struct Line {
        int32_t slot = 0;
        double time = 0;
        std::vector<int16_t> values;
        std::exception_ptr error; // the library refused a transform or a draw
        bool done = false;
    };
    // Writes one line; runs on the writer thread, one line at a time, oldest first. What it
    // raises ends the writing and is raised again on the run's thread.
    using Writer = std::function<void(const Line&)>;

    // threads 0: one per core. The library must be set up, and its slots made with Slots().
    LinePipeline(KarvelLibrary& library, int threads, int32_t width, double lower, double upper, Writer write);
    ~LinePipeline();
    LinePipeline(const LinePipeline&) = delete;
    LinePipeline& operator=(const LinePipeline&) = delete;

    // Slots worth keeping for blocks of fftSize points: enough to keep every worker busy while
    // lines are read and written, within a memory budget.
    int32_t Slots(uint64_t fftSize) const;
    int Threads() const { return int(workers_.size()); }

    // The channels' spans for the lines that follow (none may be in flight).
    void SetSpans(std::vector<Span> spans);

    // A slot free to load the next line's block into (waiting while every slot holds a block
    // not yet drawn, or too many lines wait to be written). Raises what ended the writing.
    int32_t FreeSlot(int32_t slots);
    // The line whose block was just loaded into slot starts its transform and draws.
    void Submit(int32_t slot, double time);
    // Waits until every line in flight is written; raises what ended the writing.
    void Drain();
    // Waits for the workers and the writer to finish what they hold and drops the rest unwritten.
    void Discard();

private:
    void Work();
    void Render(Line& line);
    void WriteLines();
    bool SlotTaken(int32_t slot) const;
    void RaiseWriteError();

    KarvelLibrary& library_;
    const int32_t width_;
    const double lower_;
    const double upper_;
    const Writer write_;
    std::vector<Span> spans_;

    std::mutex mutex_;
    std::condition_variable workToDo_;
    std::condition_variable changed_; // a line drawn or written
    std::deque<Line> inFlight_;       // oldest first, until written
    std::deque<Line*> waiting_;       // lines no worker has taken yet
    std::vector<Line> spare_;         // written lines, their buffers kept for reuse
    int busy_ = 0;                    // lines a worker is rendering
    bool writing_ = false;            // the writer holds the oldest line
    std::exception_ptr writeError_;
    bool quit_ = false;
    std::vector<std::thread> workers_;
    std::thread writer_;
};
