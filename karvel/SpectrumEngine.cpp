#include "SpectrumEngine.h"

#include "karvel.h"
#include "Levels.h"
#include "SysLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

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

void LogLine(const char* format, auto... args)
{
    char line[200];
    std::snprintf(line, sizeof line, format, args...);
    Log().Append(line);
}

} // namespace

void SpectrumEngine::Reset()
{
    work_.reset();
    std::vector<Complex>().swap(history_);
    historyNext_ = 0;
    plan_ = nullptr;
    n_ = 0;
    haveSpectrum_ = false;
}

int32_t SpectrumEngine::SetUp(int32_t fftSize, int32_t rate, bool continueStream)
{
    std::lock_guard lock(mutex_);
    if (fftSize < KARVEL_MIN_FFT_SIZE || fftSize > KARVEL_MAX_FFT_SIZE) {
        LogLine("FFT set-up refused: %d points", fftSize);
        return KARVEL_BAD_ARGUMENT;
    }
    const size_t n = static_cast<size_t>(fftSize);
    const bool continued = continueStream && n == n_;
    haveSpectrum_ = false;
    rate_ = rate;
    try {
        if (n != n_) {
            Reset();
            work_.reset(fftwf_alloc_complex(n));
            if (!work_)
                throw std::bad_alloc();
            window_.Resize(n);
            plan_ = planner_.PlanFor(fftSize, work_.get());
            if (!plan_)
                throw std::bad_alloc();
            n_ = n;
            referenceDb_ = 20.0 * std::log10(static_cast<double>(n) * BlackmanHarrisWindow::kCoherentGain);
        } else if (!continued) {
            std::vector<Complex>().swap(history_);
            historyNext_ = 0;
        }
    } catch (const std::bad_alloc&) {
        Reset();
        LogLine("FFT set-up failed: not enough memory for %d points", fftSize);
        return KARVEL_NO_MEMORY;
    }
    LogLine("FFT set up: %d points, %d pairs/s%s", fftSize, rate, continued ? ", stream continued" : "");
    return rate > 0 ? KARVEL_OK : KARVEL_NOT_READY;
}

void SpectrumEngine::LoadWholeBlock(const uint8_t* pairs, SampleWidth width)
{
    auto* work = reinterpret_cast<Complex*>(work_.get());
    if (!history_.empty()) {
        DecodePairs(width, pairs, n_, history_.data());
        historyNext_ = 0;
        window_.Fill(work, [h = history_.data()](size_t i) { return h[i]; });
        return;
    }
    switch (width) {
    case SampleWidth::Int16: window_.Fill(work, PairReader<SampleWidth::Int16>{pairs}); break;
    case SampleWidth::Int24: window_.Fill(work, PairReader<SampleWidth::Int24>{pairs}); break;
    case SampleWidth::Float32: window_.Fill(work, PairReader<SampleWidth::Float32>{pairs}); break;
    }
}

void SpectrumEngine::AppendToHistory(const uint8_t* pairs, size_t count, SampleWidth width)
{
    if (history_.empty()) {
        history_.assign(n_, Complex{}); // the stream's start: older pairs are zeros
        historyNext_ = 0;
    }
    // Into the ring up to its end, then round from its start.
    const size_t step = BytesPerPair(width);
    while (count > 0) {
        size_t now = std::min(count, n_ - historyNext_);
        DecodePairs(width, pairs, now, history_.data() + historyNext_);
        pairs += now * step;
        count -= now;
        historyNext_ = (historyNext_ + now) % n_;
    }
}

void SpectrumEngine::LoadHistory()
{
    // Oldest pair first: the ring from the next slot round to the one before it.
    auto* work = reinterpret_cast<Complex*>(work_.get());
    const auto oldest = history_.begin() + static_cast<std::ptrdiff_t>(historyNext_);
    Complex* rest = std::copy(oldest, history_.end(), work);
    std::copy(history_.begin(), oldest, rest);
    window_.ApplyTo(work);
}

int32_t SpectrumEngine::Insert(int32_t fftSize, const void* pairs, int32_t newPairs, bool transform,
                               SampleWidth width)
{
    std::lock_guard lock(mutex_);
    if (n_ == 0) {
        LogLine("FFT insert ignored: no set-up");
        return KARVEL_NOT_READY;
    }
    if (!pairs || newPairs < 0 || fftSize != static_cast<int32_t>(n_)) {
        LogLine("FFT insert refused: %d points, %d new pairs (set up for %zu)", fftSize, newPairs, n_);
        return KARVEL_BAD_ARGUMENT;
    }
    const auto* bytes = static_cast<const uint8_t*>(pairs);
    const bool whole = newPairs == 0 || static_cast<size_t>(newPairs) >= n_;
    try {
        if (!transform) {
            AppendToHistory(bytes, whole ? n_ : static_cast<size_t>(newPairs), width);
            return KARVEL_OK;
        }
        if (whole) {
            LoadWholeBlock(bytes, width);
        } else {
            AppendToHistory(bytes, static_cast<size_t>(newPairs), width);
            LoadHistory();
        }
    } catch (const std::bad_alloc&) {
        haveSpectrum_ = false;
        LogLine("FFT insert failed: not enough memory for the history of %zu points", n_);
        return KARVEL_NO_MEMORY;
    }
    fftwf_execute_dft(plan_, work_.get(), work_.get());
    haveSpectrum_ = true;
    return KARVEL_OK;
}

double SpectrumEngine::BinDb(int64_t signedBin) const
{
    const int64_t n = static_cast<int64_t>(n_);
    const fftwf_complex& x = work_.get()[signedBin < 0 ? signedBin + n : signedBin];
    double power = static_cast<double>(x[0]) * x[0] + static_cast<double>(x[1]) * x[1];
    return power > 0 ? 10.0 * std::log10(power) - referenceDb_ : kSilenceDb;
}

// Bins firstBin .. lastBin (clamped to the spectrum) are worked out once for the draw that
// follows: its values read nearly all of them, and most of them more than once.
void SpectrumEngine::CacheBins(double firstBin, double lastBin)
{
    const double half = static_cast<double>(n_ / 2);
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

inline double SpectrumEngine::CachedBinDb(int64_t signedBin) const
{
    const auto slot = static_cast<uint64_t>(signedBin - binDbFirst_);
    return slot < binDb_.size() ? binDb_[slot] : BinDb(signedBin);
}

// The value of one span, both in bins: the peak of the bins whose centres lie in
// [centre - span/2, centre + span/2), else interpolated at the centre, else the floor.
inline int16_t SpectrumEngine::ValueAt(double centre, double span, int16_t floor) const
{
    const double half = static_cast<double>(n_ / 2); // bins run from -half to half - 1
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

int32_t SpectrumEngine::Draw(int32_t count, int32_t low, int64_t high, int16_t* values, double lower)
{
    if (count < 1 || !values)
        return KARVEL_BAD_ARGUMENT;
    const int16_t floor = LevelFromDb(lower);
    auto put = [values](int32_t i, int16_t v) { std::memcpy(values + i, &v, sizeof v); };

    std::lock_guard lock(mutex_);
    if (!haveSpectrum_ || rate_ <= 0) {
        for (int32_t i = 0; i < count; ++i)
            put(i, floor);
        return KARVEL_NOT_READY;
    }
    const double binHz = static_cast<double>(rate_) / static_cast<double>(n_);
    const double stepHz = (static_cast<double>(high) - low) / count;
    const double spanBins = std::abs(stepHz / binHz);
    const double ends[2] = {low / binHz, (low + (count - 1) * stepHz) / binHz};
    CacheBins(std::min(ends[0], ends[1]) - spanBins - 1, std::max(ends[0], ends[1]) + spanBins + 1);
    for (int32_t i = 0; i < count; ++i) {
        double centreHz = low + i * stepHz;
        put(i, ValueAt(centreHz / binHz, stepHz / binHz, floor));
    }
    return KARVEL_OK;
}

SpectrumEngine& Engine()
{
    static SpectrumEngine engine;
    return engine;
}

} // namespace karvel
