#include "karvel/LineDrawer.h"
#include "karvel/Levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Each value worked out on its own, plainly: the peak of the bins whose centres lie in its
// span, else interpolated between the two bins around its centre, else the floor.
class ReferenceDrawer {
public:
    explicit ReferenceDrawer(const karvel::SpectrumView& s) : s_(s) {}

    std::vector<int16_t> Draw(int32_t count, int32_t low, int64_t high, int16_t floor) const
    {
        std::vector<int16_t> out;
        const double binHz = static_cast<double>(s_.rate) / static_cast<double>(s_.n);
        const double stepHz = (static_cast<double>(high) - low) / count;
        for (int32_t i = 0; i < count; ++i) {
            double centreHz = low + i * stepHz;
            out.push_back(ValueAt(centreHz / binHz, stepHz / binHz, floor));
        }
        return out;
    }

private:
    double BinDb(int64_t k) const
    {
        const auto n = static_cast<int64_t>(s_.n);
        const fftwf_complex& x = s_.bins[k < 0 ? k + n : k];
        double power = static_cast<double>(x[0]) * x[0] + static_cast<double>(x[1]) * x[1];
        return power > 0 ? 10.0 * std::log10(power) - s_.referenceDb : -1000.0;
    }

    int16_t ValueAt(double centre, double span, int16_t floor) const
    {
        const double half = static_cast<double>(s_.n / 2);
        double lo = std::min(centre - span / 2, centre + span / 2);
        double hi = std::max(centre - span / 2, centre + span / 2);
        double first = std::max(std::ceil(lo), -half);
        double last = std::min(std::ceil(hi) - 1, half - 1);
        if (first <= last) {
            double peak = -1000.0;
            for (auto k = static_cast<int64_t>(first); k <= static_cast<int64_t>(last); ++k)
                peak = std::max(peak, BinDb(k));
            return karvel::LevelFromDb(peak);
        }
        if (!(centre >= -half - 0.5 && centre <= half - 0.5))
            return floor;
        double x = std::clamp(centre, -half, half - 1);
        double k0 = std::min(std::floor(x), half - 2);
        double frac = x - k0;
        auto k = static_cast<int64_t>(k0);
        return karvel::LevelFromDb((1 - frac) * BinDb(k) + frac * BinDb(k + 1));
    }

    karvel::SpectrumView s_;
};

} // namespace

TEST(KarvelLineDrawer, DrawsEveryValueAsThePlainPerValueWorkDoes)
{
    struct Case {
        int32_t count, low;
        int64_t high;
        size_t n;
        int32_t rate;
    };
    const Case cases[] = {
        {1024, 1000, 1200, 65536, 2000000},      // a channel: a few bins, nearly every value interpolated
        {1024, -540000, -539800, 65536, 2000000},
        {1024, 1200, 1000, 65536, 2000000},      // reversed
        {1024, 1000, 1200, 1 << 20, 2000000},
        {1000, 100, 101, 4096, 4096},            // many values between the same two bins
        {800, 0, 400, 4096, 4096},               // spans of half a bin, ends on bin centres
        {400, 0, 400, 4096, 4096},               // spans of exactly a bin
        {400, 400, 0, 4096, 4096},
        {7, 10, 17, 4096, 4096},
        {1000, -500, 500, 4096, 10240},          // bins of 2.5 Hz: span ends fall on bin centres
        {1000, 500, -500, 4096, 10240},
        {1000, -700, 500, 4096, 12288},
        {2000, -700, 300, 4096, 12288},
        {100, -3000, 3000, 4096, 48000},         // spans wider than a bin
        {64, 5000, -5000, 4096, 48000},
        {500, 23800, 24500, 4096, 48000},        // past the top of the band
        {500, -24500, -23800, 4096, 48000},      // past the bottom
        {500, -23990, -23970, 4096, 48000},      // near the bottom, under a bin
        {1000, -30000, 30000, 4096, 48000},      // the whole band and beyond
        {5, 100, 100, 4096, 48000},              // no span at all
        {3, 100000, int64_t(1) << 40, 4096, 4096},
        {1, -7, 7, 4096, 1000},
        {300, -90000, 90000, 1 << 18, 100000},   // wider than the cache
    };
    std::mt19937 rng(11);
    std::normal_distribution<float> gauss(0.0f, 1e-3f);
    std::uniform_int_distribution<int> silent(0, 15);
    const int16_t floor = -200 * 128;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " values " << c.low << " .. " << c.high << " Hz, n " << c.n
                                        << ", rate " << c.rate);
        std::vector<fftwf_complex> bins(c.n);
        for (auto& b : bins) {
            const bool none = silent(rng) == 0; // a bin holding exactly nothing
            b[0] = none ? 0.0f : gauss(rng);
            b[1] = none ? 0.0f : gauss(rng);
        }
        const karvel::SpectrumView view{bins.data(), c.n, c.rate, -12.5};
        std::vector<int16_t> drawn(static_cast<size_t>(c.count));
        karvel::LineDrawer drawer;
        drawer.Draw(view, c.count, c.low, c.high, drawn.data(), floor);
        EXPECT_EQ(drawn, ReferenceDrawer(view).Draw(c.count, c.low, c.high, floor));
    }
}
