// The library's one FFT state: the set-up length and rate, the sample history of the stream,
// and the spectrum of the last block, which draws read. One lock guards all of it.
#pragma once

#include "FftPlanner.h"
#include "Samples.h"
#include "Window.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace karvel {

class SpectrumEngine {
public:
    int32_t SetUp(int32_t fftSize, int32_t rate, bool continueStream);
    int32_t Insert(int32_t fftSize, const void* pairs, int32_t newPairs, bool transform, SampleWidth width);
    int32_t Draw(int32_t count, int32_t low, int64_t high, int16_t* values, double lower);

private:
    struct FftwFree {
        void operator()(fftwf_complex* p) const { fftwf_free(p); }
    };

    void Reset();
    void LoadWholeBlock(const uint8_t* pairs, SampleWidth width);
    void AppendToHistory(const uint8_t* pairs, size_t count, SampleWidth width);
    void LoadHistory();
    double BinDb(int64_t signedBin) const;
    void CacheBins(double firstBin, double lastBin);
    double CachedBinDb(int64_t signedBin) const;
    int16_t ValueAt(double centreHz, double spanHz, int16_t floor) const;

    std::mutex mutex_;
    FftPlanner planner_;
    BlackmanHarrisWindow window_;
    size_t n_ = 0;
    int32_t rate_ = 0;
    double referenceDb_ = 0;
    fftwf_plan plan_ = nullptr;
    std::unique_ptr<fftwf_complex, FftwFree> work_; // the windowed block, then its spectrum
    std::vector<Complex> history_;                  // ring of the newest n_ pairs; empty until needed
    size_t historyNext_ = 0;                        // slot of the next pair, the oldest one once full
    bool haveSpectrum_ = false;
    // One draw's bins in dB, each worked out once: neighbouring values share their bins.
    std::vector<double> binDb_;
    int64_t binDbFirst_ = 0;
};

SpectrumEngine& Engine();

} // namespace karvel
