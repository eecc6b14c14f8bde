/*
 * Computes the first half of the window once per length and weights data with it, mirroring w[i] =
 * w[n - i].
 */
#include "Window.h"

#include <cmath>
#include <numbers>

namespace karvel {

void BlackmanHarrisWindow::Resize(size_t n)
{
    if (n == n_)
        return;
    constexpr double a0 = kCoherentGain, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
    std::vector<float> half(n / 2 + 1);
    for (size_t i = 0; i < half.size(); ++i) {
        double x = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        half[i] = static_cast<float>(a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x));
    }
    half_.swap(half);
    n_ = n;
}

void BlackmanHarrisWindow::ApplyTo(std::complex<float>* data) const
{
    if (n_ == 0)
        return;
    data[0] *= half_[0];
    // With n_ 8, i runs 1..3 and pairs 1/7, 2/6 and 3/5; entries 0 and 4 have no mirror and are
    // weighted alone.
    for (size_t i = 1; i < n_ - i; ++i) {
        data[i] *= half_[i];
        data[n_ - i] *= half_[i];
    }
    if (n_ % 2 == 0)
        data[n_ / 2] *= half_[n_ / 2];
}

} // namespace karvel
