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
        // Plain float arrays and no branch inside: the compiler vectorises both halves.
        float* __restrict o = reinterpret_cast<float*>(out);
        const float* __restrict half = half_.data();
        const size_t front = n_ / 2 + 1 < n_ ? n_ / 2 + 1 : n_;
        for (size_t i = 0; i < front; ++i) {
            const std::complex<float> x = at(i);
            o[2 * i] = x.real() * half[i];
            o[2 * i + 1] = x.imag() * half[i];
        }
        // The back half reads the weights backwards; turned round a chunk at a time first, it
        // vectorises like the front.
        constexpr size_t kChunk = 512;
        float weights[kChunk];
        for (size_t start = front; start < n_; start += kChunk) {
            const size_t count = n_ - start < kChunk ? n_ - start : kChunk;
            for (size_t k = 0; k < count; ++k)
                weights[k] = half[n_ - start - k];
            for (size_t k = 0; k < count; ++k) {
                const std::complex<float> x = at(start + k);
                o[2 * (start + k)] = x.real() * weights[k];
                o[2 * (start + k) + 1] = x.imag() * weights[k];
            }
        }
    }

private:
    size_t n_ = 0;
    std::vector<float> half_;
};

} // namespace karvel
