// The periodic 4-term Blackman-Harris window (highest sidelobe -92 dB). Only the first half
// is stored: the window is symmetric, w[n] = w[N - n], which halves its memory at 32M points.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace karvel {

class BlackmanHarrisWindow {
public:
    static constexpr double kCoherentGain = 0.35875;

    void Resize(size_t n);
    size_t Size() const { return n_; }
    float operator[](size_t i) const { return half_[i <= n_ / 2 ? i : n_ - i]; }
    // Weights Size() values in place, both halves in one pass.
    void ApplyTo(std::complex<float>* data) const;
    // out[i] = at(i) weighted, for i below Size(): the samples are read and weighted in one
    // pass, front to back (what a cache-sized block at a time wants at 1M points and more).
    template <typename Source>
    void Fill(std::complex<float>* out, Source&& at) const
    {
        const size_t mid = n_ / 2;
        const float* half = half_.data();
        for (size_t i = 0; i <= mid && i < n_; ++i)
            out[i] = at(i) * half[i];
        for (size_t i = mid + 1; i < n_; ++i)
            out[i] = at(i) * half[n_ - i];
    }

private:
    size_t n_ = 0;
    std::vector<float> half_;
};

} // namespace karvel
