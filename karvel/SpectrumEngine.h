// The library's one FFT state: the set-up length and rate, the sample history of the stream,
// the spectrum of the last block, which draws read, and the block slots of a run that keeps
// several blocks in flight.
//
// Locks: mutex_ guards the stream (history, last spectrum) and is held by every set-up; shape_
// guards the length, rate, plans and slots: set-ups hold it alone, slot transforms and draws
// share it, so blocks in different slots are transformed and drawn on several threads at once.
#pragma once

#include "FftPlanner.h"
#include "LineDrawer.h"
#include "Samples.h"
#include "Window.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace karvel {

class SpectrumEngine {
public:
    static constexpr int32_t kMostSlots = 256;

    int32_t SetUp(int32_t fftSize, int32_t rate, bool continueStream);
    int32_t Insert(int32_t fftSize, const void* pairs, int32_t newPairs, bool transform, SampleWidth width);
    int32_t Draw(int32_t count, int32_t low, int64_t high, int16_t* values, double lower);

    int32_t SetUpSlots(int32_t slots);
    int32_t LoadSlot(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs, SampleWidth width);
    int32_t TransformSlot(int32_t slot);
    int32_t DrawSlot(int32_t slot, int32_t count, int32_t low, int64_t high, int16_t* values, double lower);

private:
    struct FftwFree {
        void operator()(fftwf_complex* p) const { fftwf_free(p); }
    };
    struct Block {
        std::unique_ptr<fftwf_complex, FftwFree> data; // the windowed block, then its spectrum
        bool haveSpectrum = false;
    };

    void Reset();
    void DropSlots();
    bool Allocate(Block& block) const;
    int32_t CheckInsert(int32_t fftSize, const void* pairs, int32_t newPairs) const;
    void LoadBlock(Complex* target, const uint8_t* pairs, int32_t newPairs, SampleWidth width);
    void LoadWholeBlock(Complex* target, const uint8_t* pairs, SampleWidth width);
    void AppendToHistory(const uint8_t* pairs, size_t count, SampleWidth width);
    void LoadHistory(Complex* target);
    int32_t DrawFrom(const Block& block, int32_t count, int32_t low, int64_t high, int16_t* values,
                     double lower) const;

    std::mutex mutex_;
    std::shared_mutex shape_;
    FftPlanner planner_;
    BlackmanHarrisWindow window_;
    size_t n_ = 0;
    int32_t rate_ = 0;
    double referenceDb_ = 0;
    fftwf_plan plan_ = nullptr;                     // for the last block
    fftwf_plan slotPlan_ = nullptr;                 // for the slots: fewer threads each
    Block last_;
    std::vector<Block> slots_;
    std::vector<Complex> history_;                  // ring of the newest n_ pairs; empty until needed
    size_t historyNext_ = 0;                        // slot of the next pair, the oldest one once full
};

SpectrumEngine& Engine();

} // namespace karvel
