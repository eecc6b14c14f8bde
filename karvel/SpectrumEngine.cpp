/*
 * Keeps the single FFT state behind the C entry points. SetUp sizes the window, the plan and the
 * reference level, and decides whether the sample history survives. Insert decodes pairs either as
 * a whole block or through the ring history, windows them into last_ and transforms in place; Draw
 * reads last_ through a LineDrawer. On the slot path, LoadSlot fills one block under mutex_, while
 * TransformSlot and DrawSlot hold only a shared shape_, so different slots run at once. Every
 * insert or load needs a prior SetUp of the same size.
 */
#include "SpectrumEngine.h"

#include "karvel.h"
#include "Levels.h"
#include "SysLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace karvel {

namespace {

void LogLine(const char* format, auto... args)
{
    char line[200];
    std::snprintf(line, sizeof line, format, args...);
    Log().Append(line);
}

} // namespace

void SpectrumEngine::Reset()
{
    last_ = Block{};
    DropSlots();
    // Swapping with an empty vector releases the ring's memory, which clear() would keep.
    std::vector<Complex>().swap(history_);
    historyNext_ = 0;
    plan_ = nullptr;
    n_ = 0;
}

void SpectrumEngine::DropSlots()
{
    std::vector<Block>().swap(slots_);
    slotPlan_ = nullptr;
}

bool SpectrumEngine::Allocate(Block& block) const
{
    // An existing buffer is reused; it always has n_ entries, since a length change frees every
    // block through Reset first.
    if (!block.data)
        block.data.reset(fftwf_alloc_complex(n_));
    // Cleared before loading, so a failed or partial load never leaves an old spectrum marked as
    // current.
    block.haveSpectrum = false;
    return block.data != nullptr;
}

int32_t SpectrumEngine::SetUp(int32_t fftSize, int32_t rate, bool continueStream)
{
    std::lock_guard lock(mutex_);
    if (fftSize < KARVEL_MIN_FFT_SIZE || fftSize > KARVEL_MAX_FFT_SIZE) {
        LogLine("FFT set-up refused: %d points", fftSize);
        return KARVEL_BAD_ARGUMENT;
    }
    // Taken after mutex_, the order every set-up uses; slot transforms and draws take only shape_,
    // so this wait ends once they finish.
    std::unique_lock shape(shape_); // waits for the slots' transforms and draws in progress
    const size_t n = static_cast<size_t>(fftSize);
    const bool continued = continueStream && n == n_;
    last_.haveSpectrum = false;
    for (Block& slot : slots_)
        slot.haveSpectrum = false;
    rate_ = rate;
    try {
        if (n != n_) {
            Reset();
            window_.Resize(n);
            plan_ = planner_.PlanFor(fftSize, FftPlanner::ThreadsFor(fftSize));
            // Thrown so a failed plan takes the same path as a failed allocation: everything is
            // reset and no set-up remains.
            if (!plan_)
                throw std::bad_alloc();
            n_ = n;
            // This is the level of a full-scale sine. For N 1024, 1024 x 0.35875 = 367.36, and 20
            // log10 of that is about 51.3 dB.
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
    // A rate of 0 or less is still kept with the FFT ready; draws then give the floor.
    return rate > 0 ? KARVEL_OK : KARVEL_NOT_READY;
}

int32_t SpectrumEngine::SetUpSlots(int32_t slots)
{
    std::lock_guard lock(mutex_);
    if (n_ == 0) {
        LogLine("FFT slots ignored: no set-up");
        return KARVEL_NOT_READY;
    }
    if (slots < 1 || slots > kMostSlots) {
        LogLine("FFT slots refused: %d", slots);
        return KARVEL_BAD_ARGUMENT;
    }
    std::unique_lock shape(shape_);
    const int n = static_cast<int>(n_);
    try {
        // The plan of the last block, so a run gives the same levels however many blocks it
        // keeps in flight.
        slotPlan_ = planner_.PlanFor(n, FftPlanner::ThreadsFor(n));
        if (!slotPlan_)
            throw std::bad_alloc();
        // Existing slots keep their buffers and Allocate only fills empty ones; shrinking frees
        // the extra blocks.
        slots_.resize(static_cast<size_t>(slots));
        for (Block& slot : slots_) {
            if (!Allocate(slot))
                throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        // All slots go, including ones allocated before the failure.
        DropSlots();
        LogLine("FFT slots failed: not enough memory for %d blocks of %d points", slots, n);
        return KARVEL_NO_MEMORY;
    }
    return KARVEL_OK;
}

void SpectrumEngine::LoadWholeBlock(Complex* target, const uint8_t* pairs, SampleWidth width)
{
    // A whole block replaces the history. Decoded into the ring with historyNext_ 0, it sits
    // oldest first from index 0, ready for later partial inserts.
    if (!history_.empty()) {
        DecodePairs(width, pairs, n_, history_.data());
        historyNext_ = 0;
        window_.Fill(target, [h = history_.data()](size_t i) { return h[i]; });
        return;
    }
    // Without a history, the pairs are decoded and weighted in one pass straight from the caller's
    // bytes.
    switch (width) {
    case SampleWidth::Int16: window_.Fill(target, PairReader<SampleWidth::Int16>{pairs}); break;
    case SampleWidth::Int24: window_.Fill(target, PairReader<SampleWidth::Int24>{pairs}); break;
    case SampleWidth::Float32: window_.Fill(target, PairReader<SampleWidth::Float32>{pairs}); break;
    }
}

void SpectrumEngine::AppendToHistory(const uint8_t* pairs, size_t count, SampleWidth width)
{
    if (history_.empty()) {
        // Allocated here on the first partial insert, so a stream fed only whole blocks never pays
        // for it.
        history_.assign(n_, Complex{}); // the stream's start: older pairs are zeros
        historyNext_ = 0;
    }
    // Into the ring up to its end, then round from its start.
    const size_t step = BytesPerPair(width);
    while (count > 0) {
        // With n_ 8, historyNext_ 6 and count 5, two pairs fill 6..7, then three fill 0..2, and
        // historyNext_ ends at 3.
        size_t now = std::min(count, n_ - historyNext_);
        DecodePairs(width, pairs, now, history_.data() + historyNext_);
        pairs += now * step;
        count -= now;
        historyNext_ = (historyNext_ + now) % n_;
    }
}

void SpectrumEngine::LoadHistory(Complex* target)
{
    // Oldest pair first: the ring from the next slot round to the one before it.
    const auto oldest = history_.begin() + static_cast<std::ptrdiff_t>(historyNext_);
    // With n_ 8 and historyNext_ 3, entries 3..7 come first, then 0..2.
    Complex* rest = std::copy(oldest, history_.end(), target);
    std::copy(history_.begin(), oldest, rest);
    window_.ApplyTo(target);
}

void SpectrumEngine::LoadBlock(Complex* target, const uint8_t* pairs, int32_t newPairs, SampleWidth width)
{
    if (newPairs == 0 || static_cast<size_t>(newPairs) >= n_) {
        LoadWholeBlock(target, pairs, width);
    } else {
        AppendToHistory(pairs, static_cast<size_t>(newPairs), width);
        LoadHistory(target);
    }
}

int32_t SpectrumEngine::CheckInsert(int32_t fftSize, const void* pairs, int32_t newPairs) const
{
    if (n_ == 0) {
        LogLine("FFT insert ignored: no set-up");
        return KARVEL_NOT_READY;
    }
    if (!pairs || newPairs < 0 || fftSize != static_cast<int32_t>(n_)) {
        LogLine("FFT insert refused: %d points, %d new pairs (set up for %zu)", fftSize, newPairs, n_);
        return KARVEL_BAD_ARGUMENT;
    }
    return KARVEL_OK;
}

int32_t SpectrumEngine::Insert(int32_t fftSize, const void* pairs, int32_t newPairs, bool transform,
                               SampleWidth width)
{
    std::lock_guard lock(mutex_);
    if (int32_t refused = CheckInsert(fftSize, pairs, newPairs); refused != KARVEL_OK)
        return refused;
    const auto* bytes = static_cast<const uint8_t*>(pairs);
    try {
        if (!transform) {
            // Unlike a transformed whole block, this one also creates the history if it is
            // missing, so later partial inserts slide over it.
            const bool whole = newPairs == 0 || static_cast<size_t>(newPairs) >= n_;
            AppendToHistory(bytes, whole ? n_ : static_cast<size_t>(newPairs), width);
            return KARVEL_OK;
        }
        if (!Allocate(last_))
            throw std::bad_alloc();
        LoadBlock(reinterpret_cast<Complex*>(last_.data.get()), bytes, newPairs, width);
    } catch (const std::bad_alloc&) {
        last_.haveSpectrum = false;
        LogLine("FFT insert failed: not enough memory for %zu points", n_);
        return KARVEL_NO_MEMORY;
    }
    // In place: the windowed block in last_ becomes its spectrum.
    fftwf_execute_dft(plan_, last_.data.get(), last_.data.get());
    last_.haveSpectrum = true;
    return KARVEL_OK;
}

int32_t SpectrumEngine::LoadSlot(int32_t slot, int32_t fftSize, const void* pairs, int32_t newPairs,
                                 SampleWidth width)
{
    std::lock_guard lock(mutex_);
    if (int32_t refused = CheckInsert(fftSize, pairs, newPairs); refused != KARVEL_OK)
        return refused;
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) {
        LogLine("FFT block refused: slot %d of %zu", slot, slots_.size());
        return KARVEL_BAD_ARGUMENT;
    }
    Block& block = slots_[static_cast<size_t>(slot)];
    block.haveSpectrum = false;
    try {
        // Every slot's buffer was allocated by SetUpSlots, which leaves no slot without one.
        LoadBlock(reinterpret_cast<Complex*>(block.data.get()), static_cast<const uint8_t*>(pairs), newPairs,
                  width);
    } catch (const std::bad_alloc&) {
        LogLine("FFT block failed: not enough memory for the history of %zu points", n_);
        return KARVEL_NO_MEMORY;
    }
    return KARVEL_OK;
}

int32_t SpectrumEngine::TransformSlot(int32_t slot)
{
    // Only shape_ is shared here. Transforms of different slots run at once and alongside loads,
    // so using one slot from one call at a time is the caller's rule.
    std::shared_lock shape(shape_);
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size())
        return KARVEL_BAD_ARGUMENT;
    Block& block = slots_[static_cast<size_t>(slot)];
    fftwf_execute_dft(slotPlan_, block.data.get(), block.data.get());
    block.haveSpectrum = true;
    return KARVEL_OK;
}

int32_t SpectrumEngine::DrawFrom(const Block& block, int32_t count, int32_t low, int64_t high, int16_t* values,
                                 double lower) const
{
    const int16_t floor = LevelFromDb(lower);
    if (!block.haveSpectrum || rate_ <= 0) {
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(values + i, &floor, sizeof floor); // values need not be aligned
        return KARVEL_NOT_READY;
    }
    // Each thread has its own drawer, so parallel slot draws never share its state.
    thread_local LineDrawer drawer;
    drawer.Draw({block.data.get(), n_, rate_, referenceDb_}, count, low, high, values, floor);
    return KARVEL_OK;
}

int32_t SpectrumEngine::Draw(int32_t count, int32_t low, int64_t high, int16_t* values, double lower)
{
    if (count < 1 || !values)
        return KARVEL_BAD_ARGUMENT;
    std::lock_guard lock(mutex_);
    // Under mutex_, so a draw waits for an insert that is still writing last_.
    return DrawFrom(last_, count, low, high, values, lower);
}

int32_t SpectrumEngine::DrawSlot(int32_t slot, int32_t count, int32_t low, int64_t high, int16_t* values,
                                 double lower)
{
    if (count < 1 || !values)
        return KARVEL_BAD_ARGUMENT;
    std::shared_lock shape(shape_);
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size())
        return KARVEL_BAD_ARGUMENT;
    return DrawFrom(slots_[static_cast<size_t>(slot)], count, low, high, values, lower);
}

SpectrumEngine& Engine()
{
    static SpectrumEngine engine;
    return engine;
}

} // namespace karvel
