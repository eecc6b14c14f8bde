// One channel's line of levels out of one spectrum: the peak of the bins in each value's span,
// or the level interpolated between the two bins around it, or the floor outside the band.
// Holds nothing between draws but its scratch, so each thread draws with one of its own.
#pragma once

#include <fftw3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace karvel {

struct SpectrumView {
    const fftwf_complex* bins = nullptr; // n bins, FFTW's order (0 .. n/2-1, then -n/2 .. -1)
    size_t n = 0;
    int32_t rate = 0;
    double referenceDb = 0;              // the level of a full-scale sine, taken off every bin
};

class LineDrawer {
public:
    void Draw(const SpectrumView& spectrum, int32_t count, int32_t low, int64_t high, int16_t* values,
              int16_t floor);

private:
    double BinDb(int64_t signedBin) const;
    void CacheBins(double firstBin, double lastBin);
    double CachedBinDb(int64_t signedBin) const;
    int16_t ValueAt(double centre, double span, int16_t floor) const;

    SpectrumView s_;
    // One draw's bins in dB, each worked out once: neighbouring values share their bins.
    std::vector<double> binDb_;
    int64_t binDbFirst_ = 0;
};

} // namespace karvel
