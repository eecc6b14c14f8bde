#include "LineDrawer.h"

#include "Levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace karvel {

namespace {

constexpr double kSilenceDb = -1000.0; // a bin holding exactly nothing
constexpr double kMostCachedBins = 1 << 16;

// std::ceil and std::floor without a call into libm (a draw takes several per value); they
// may differ from those only in the sign of a zero result, which no caller sees.
inline double Ceil(double x)
{
    if (!(std::abs(x) < 0x1p52)) // already whole, or NaN
        return x;
    const auto whole = static_cast<double>(static_cast<int64_t>(x));
    return whole + static_cast<double>(whole < x);
}

inline double Floor(double x)
{
    if (!(std::abs(x) < 0x1p52))
        return x;
    const auto whole = static_cast<double>(static_cast<int64_t>(x));
    return whole - static_cast<double>(whole > x);
}

#if defined(__SSE2__)
// Two neighbouring values of a run at once, lane for lane the arithmetic of the loop in Draw
// and of LevelFromDb (a level past either end of the scale, or NaN, is first brought to one
// step past that end, which the packing and the last max take to the end). Returns the lanes
// that lie in the run, bit 0 for the first; their levels are in levels[0..1].
struct RunPair {
    __m128d low, stepHz, binHz, halfSpan, k0, k1, a, b;

    int Levels(double first, int16_t* levels) const
    {
        const __m128d index = _mm_set_pd(first + 1, first);
        const __m128d centre = _mm_div_pd(_mm_add_pd(low, _mm_mul_pd(index, stepHz)), binHz);
        const __m128d lo = _mm_sub_pd(centre, halfSpan), hi = _mm_add_pd(centre, halfSpan);
        const __m128d inRun =
            _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(lo, k0), _mm_cmple_pd(hi, k1)), _mm_cmplt_pd(centre, k1));
        const __m128d frac = _mm_sub_pd(centre, k0);
        const __m128d dB = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_set1_pd(1), frac), a), _mm_mul_pd(frac, b));
        __m128d v = _mm_mul_pd(dB, _mm_set1_pd(128.0));
        v = _mm_max_pd(v, _mm_set1_pd(kLowestLevel - 1.0)); // NaN too: maxpd gives its second operand
        v = _mm_min_pd(v, _mm_set1_pd(kHighestLevel + 1.0));
        __m128i level = _mm_cvttpd_epi32(v);
        const __m128d fraction = _mm_sub_pd(v, _mm_cvtepi32_pd(level));
        const auto lanes = [](__m128d mask) { return _mm_shuffle_epi32(_mm_castpd_si128(mask), _MM_SHUFFLE(3, 3, 2, 0)); };
        level = _mm_sub_epi32(level, lanes(_mm_cmpge_pd(fraction, _mm_set1_pd(0.5))));
        level = _mm_add_epi32(level, lanes(_mm_cmple_pd(fraction, _mm_set1_pd(-0.5))));
        const __m128i packed = _mm_max_epi16(_mm_packs_epi32(level, level), _mm_set1_epi16(kLowestLevel));
        const int32_t two = _mm_cvtsi128_si32(packed);
        std::memcpy(levels, &two, sizeof two);
        return _mm_movemask_pd(inRun);
    }
};
#endif

} // namespace

double LineDrawer::BinDb(int64_t signedBin) const
{
    const int64_t n = static_cast<int64_t>(s_.n);
    const fftwf_complex& x = s_.bins[signedBin < 0 ? signedBin + n : signedBin];
    double power = static_cast<double>(x[0]) * x[0] + static_cast<double>(x[1]) * x[1];
    return power > 0 ? 10.0 * std::log10(power) - s_.referenceDb : kSilenceDb;
}

// Bins firstBin .. lastBin (clamped to the spectrum) are worked out once for the draw that
// follows: its values read nearly all of them, and most of them more than once.
void LineDrawer::CacheBins(double firstBin, double lastBin)
{
    const double half = static_cast<double>(s_.n / 2);
    const double first = std::max(Floor(firstBin), -half);
    const double last = std::min(Ceil(lastBin), half - 1);
    binDb_.clear();
    binDbFirst_ = 0;
    // A draw over a wide band reads each bin about once and gains nothing from the cache.
    if (!(last >= first) || last - first >= kMostCachedBins)
        return;
    binDbFirst_ = static_cast<int64_t>(first);
    binDb_.resize(static_cast<size_t>(last - first) + 1);
    for (size_t i = 0; i < binDb_.size(); ++i)
        binDb_[i] = BinDb(binDbFirst_ + static_cast<int64_t>(i));
}

inline double LineDrawer::CachedBinDb(int64_t signedBin) const
{
    const auto slot = static_cast<uint64_t>(signedBin - binDbFirst_);
    return slot < binDb_.size() ? binDb_[slot] : BinDb(signedBin);
}

// The value of one span, both in bins: the peak of the bins whose centres lie in
// [centre - span/2, centre + span/2), else interpolated at the centre, else the floor.
inline int16_t LineDrawer::ValueAt(double centre, double span, int16_t floor) const
{
    const double half = static_cast<double>(s_.n / 2); // bins run from -half to half - 1
    double lo = centre - span / 2, hi = centre + span / 2;
    if (lo > hi)
        std::swap(lo, hi);
    double first = std::max(Ceil(lo), -half);
    double last = std::min(Ceil(hi) - 1, half - 1);
    if (first <= last) {
        double peak = kSilenceDb;
        for (auto k = static_cast<int64_t>(first), end = static_cast<int64_t>(last); k <= end; ++k)
            peak = std::max(peak, CachedBinDb(k));
        return LevelFromDb(peak);
    }
    if (!(centre >= -half - 0.5 && centre <= half - 0.5))
        return floor;
    double x = std::clamp(centre, -half, half - 1);
    double k0 = std::min(Floor(x), half - 2);
    double frac = x - k0;
    auto k = static_cast<int64_t>(k0);
    return LevelFromDb((1 - frac) * CachedBinDb(k) + frac * CachedBinDb(k + 1));
}

void LineDrawer::Draw(const SpectrumView& spectrum, int32_t count, int32_t low, int64_t high, int16_t* values,
                      int16_t floor)
{
    s_ = spectrum;
    auto put = [values](int32_t i, int16_t v) { std::memcpy(values + i, &v, sizeof v); };
    const double binHz = static_cast<double>(s_.rate) / static_cast<double>(s_.n);
    const double stepHz = (static_cast<double>(high) - low) / count;
    const double span = stepHz / binHz;
    const double spanBins = std::abs(span);
    const double ends[2] = {low / binHz, (low + (count - 1) * stepHz) / binHz};
    CacheBins(std::min(ends[0], ends[1]) - spanBins - 1, std::max(ends[0], ends[1]) + spanBins + 1);

    // Most values lie between the same two bin centres as the one before: those are
    // interpolated here between the bins k0 and k0 + 1 held from the last value ValueAt drew,
    // with its arithmetic, so they come out the same. ValueAt draws the rest.
    const double halfSpan = spanBins / 2; // lo and hi as ValueAt has them once swapped
    const double* cached = binDb_.data();
    const auto cachedCount = static_cast<int64_t>(binDb_.size());
    const double noBin = std::numeric_limits<double>::quiet_NaN(); // fails every test below
    double k0 = noBin, k1 = noBin, a = 0, b = 0;
    for (int32_t i = 0; i < count; ++i) {
#if defined(__SSE2__)
        if (!std::isnan(k0)) {
            const RunPair pair{_mm_set1_pd(low), _mm_set1_pd(stepHz), _mm_set1_pd(binHz), _mm_set1_pd(halfSpan),
                               _mm_set1_pd(k0), _mm_set1_pd(k1), _mm_set1_pd(a), _mm_set1_pd(b)};
            int16_t two[2];
            while (i + 1 < count && pair.Levels(i, two) == 3) {
                std::memcpy(values + i, two, sizeof two);
                i += 2;
            }
            if (i == count)
                break;
        }
#endif
        double centre = (low + i * stepHz) / binHz;
        const double lo = centre - halfSpan, hi = centre + halfSpan;
        // The span holds no bin centre, and the centre lies in [k0, k0 + 1).
        if (lo > k0 && hi <= k1 && centre < k1) {
            double frac = centre - k0;
            put(i, LevelFromDb((1 - frac) * a + frac * b));
            continue;
        }
        put(i, ValueAt(centre, span, floor));
        k0 = k1 = noBin;
        // Only bins the cache holds, which lie within the band, so the clamps of ValueAt are no-ops.
        const double k = Floor(centre);
        const double slot = k - static_cast<double>(binDbFirst_);
        if (slot >= 0 && slot + 1 < static_cast<double>(cachedCount)) {
            k0 = k;
            k1 = k + 1;
            a = cached[static_cast<size_t>(slot)];
            b = cached[static_cast<size_t>(slot) + 1];
        }
    }
}

} // namespace karvel
