// The run buffer of a processing run. A recording is read run by run: a run is
// fftSize / speed-up pairs, and the divisor reads that many runs per line of which only
// the last makes the line. A run cut short by the end of a recording is kept and completed
// from the next recording. The skipped runs that still fall within the newest fftSize pairs
// go to the library's history as they are read, so every line's FFT covers the newest pairs
// in time order; the buffer holds one run. Pairs are handed out as one stream of the chosen
// I/Q pair, oldest first.
#pragma once

#include "platform/BinaryStream.h"
#include "processing/CarryRule.h"

#include <cstdint>
#include <functional>
#include <vector>

class RunBuffer {
public:
    RunBuffer(uint64_t fftSize, int64_t speedup, int64_t divide, int64_t iqChannel);

    // The sample layout of the next recording: bytes per I/Q pair and pairs per frame (1 or
    // 2). A kept short run of another layout cannot start a run of this one and is dropped.
    void BeginRecording(uint32_t bytesPerPair, uint32_t pairsPerFrame);

    // Pairs for the stream's history only, in time order: count pairs at pairs (count > 0).
    using HistorySink = std::function<void(const unsigned char* pairs, uint64_t count)>;

    // One line's worth of reading: the divisor's skipped runs, then the run itself. The
    // skipped runs the line's FFT still covers (with a kept short run before them) go to
    // toHistory as they are read. Returns how many new pairs Pairs() holds, in time order,
    // ready for the library; 0 when the stream ended first, in which case the whole frames
    // read for the run are kept.
    uint64_t NextPass(BinaryStream& in, const HistorySink& toHistory);
    const unsigned char* Pairs() const { return buffer_.data(); }

    // Nothing left to read: every further pass would find only the end.
    static bool Exhausted(const BinaryStream& in);
    // Bytes from the stream's position to its end.
    static uint64_t Remaining(const BinaryStream& in);
    // The I/Q pairs a line takes when no short run is carried into it: `divide` runs.
    static uint64_t PairsPerLine(uint64_t fftSize, int64_t speedup, int64_t divide);
    // What a recording's first pass makes, worked out without reading, as NextPass reads:
    // from `bytes` of sample data after keptBytes of a short run carried into it (0: none),
    // either a line, or, when the data ends first, the bytes it keeps for the next recording.
    struct FirstPass {
        bool line = false;
        uint64_t keptBytes = 0;
    };
    static FirstPass PlanFirstPass(uint64_t fftSize, int64_t speedup, int64_t divide, SampleLayout layout,
                                   uint64_t keptBytes, uint64_t bytes);
    void DropCarry() { keptFrames_ = 0; }
    uint64_t KeptBytes() const { return keptFrames_ * frameBytes_; }
    uint64_t RunFrames() const { return runFrames_; }

private:
    uint64_t Read(BinaryStream& in, uint64_t offset, uint64_t count);
    static void Skip(BinaryStream& in, uint64_t count);
    void Compact(uint64_t frames);
    void HandOver(uint64_t frames, const HistorySink& toHistory);

    uint64_t fftSize_;
    int64_t speedup_;
    int64_t divide_;
    uint32_t iqChannel_;
    // Skipped runs recent enough to be inside the next FFT's fftSize pairs.
    int64_t keptSkips_;

    uint32_t bytesPerPair_ = 0;
    uint32_t pairsPerFrame_ = 1;
    uint64_t frameBytes_ = 0;
    uint64_t runFrames_ = 0;
    uint64_t keptFrames_ = 0;
    std::vector<unsigned char> buffer_;
};
