#include "processing/RunBuffer.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace {

int64_t UsableSpeedup(uint64_t fftSize, int64_t speedup)
{
    return std::clamp<int64_t>(speedup, 1, int64_t(std::min<uint64_t>(fftSize, INT64_MAX)));
}

// A run is the block's bytes divided by the speed-up, rounded down to whole pairs.
uint64_t RunFramesOf(uint64_t fftSize, int64_t speedup, uint64_t bytesPerPair)
{
    return fftSize * bytesPerPair / uint64_t(speedup) / bytesPerPair;
}

} // namespace

RunBuffer::RunBuffer(uint64_t fftSize, int64_t speedup, int64_t divide, int64_t iqChannel)
    : fftSize_(std::max<uint64_t>(fftSize, 1)),
      speedup_(UsableSpeedup(fftSize_, speedup)),
      divide_(std::max<int64_t>(divide, 1)),
      iqChannel_(iqChannel == 1 ? 1 : 0),
      keptSkips_(std::min(divide_ - 1, speedup_ - 1))
{
}

void RunBuffer::BeginRecording(uint32_t bytesPerPair, uint32_t pairsPerFrame)
{
    pairsPerFrame = pairsPerFrame == 2 ? 2 : 1;
    if (bytesPerPair != bytesPerPair_ || pairsPerFrame != pairsPerFrame_)
        keptFrames_ = 0;
    bytesPerPair_ = std::max<uint32_t>(bytesPerPair, 1);
    pairsPerFrame_ = pairsPerFrame;
    frameBytes_ = uint64_t(bytesPerPair_) * pairsPerFrame_;
    runFrames_ = RunFramesOf(fftSize_, speedup_, bytesPerPair_);
    const uint64_t needed = runFrames_ * frameBytes_;
    if (buffer_.size() < needed)
        buffer_.resize(needed);
}

bool RunBuffer::Exhausted(const BinaryStream& in)
{
    return Remaining(in) == 0;
}

uint64_t RunBuffer::Remaining(const BinaryStream& in)
{
    return in.Length() - std::min(in.Position(), in.Length());
}

uint64_t RunBuffer::PairsPerLine(uint64_t fftSize, int64_t speedup, int64_t divide)
{
    fftSize = std::max<uint64_t>(fftSize, 1);
    const uint64_t run = RunFramesOf(fftSize, UsableSpeedup(fftSize, speedup), 1);
    const auto runs = uint64_t(std::max<int64_t>(divide, 1));
    return run > UINT64_MAX / runs ? UINT64_MAX : run * runs;
}

RunBuffer::FirstPass RunBuffer::PlanFirstPass(uint64_t fftSize, int64_t speedup, int64_t divide, SampleLayout layout,
                                              uint64_t keptBytes, uint64_t bytes)
{
    if (bytes == 0)
        return {}; // the loop meets the end at once and lets a kept run go
    fftSize = std::max<uint64_t>(fftSize, 1);
    const uint64_t bytesPerPair = std::max<uint32_t>(layout.bytesPerPair, 1);
    const uint64_t frameBytes = bytesPerPair * (layout.pairsPerFrame == 2 ? 2 : 1);
    const uint64_t runBytes = RunFramesOf(fftSize, UsableSpeedup(fftSize, speedup), bytesPerPair) * frameBytes;
    // The divisor's skipped runs, then the run, each of what the kept run leaves to complete.
    const uint64_t x = runBytes - std::min(keptBytes, runBytes);
    const uint64_t skips = uint64_t(std::max<int64_t>(divide, 1) - 1);
    const uint64_t skipped = x > 0 && skips > bytes / x ? bytes : skips * x;
    const uint64_t remaining = bytes - skipped;
    if (x <= remaining)
        return {true, 0};
    return {false, remaining / frameBytes * frameBytes};
}

uint64_t RunBuffer::NextPass(BinaryStream& in, const HistorySink& toHistory)
{
    const uint64_t runBytes = runFrames_ * frameBytes_;
    uint64_t filled = keptFrames_ * frameBytes_;
    // With a kept short run, this pass reads (and skips) only what completes it.
    const uint64_t x = runBytes - filled;

    for (int64_t k = 0; k < divide_ - 1; ++k) {
        if (k < divide_ - 1 - keptSkips_) {
            Skip(in, x);
            continue;
        }
        // Read after the kept short run, which goes to the history with it.
        const uint64_t got = Read(in, filled, x);
        HandOver((filled + got) / frameBytes_, toHistory);
        filled = 0;
        keptFrames_ = 0;
        if (got < x)
            break;
    }

    const uint64_t remaining = Remaining(in);
    if (x <= remaining) {
        filled += Read(in, filled, x);
        const uint64_t frames = filled / frameBytes_;
        if (pairsPerFrame_ == 2)
            Compact(frames);
        keptFrames_ = 0;
        return frames;
    }

    // Short run: keep its whole frames at the start, for the next recording to complete.
    const uint64_t keep = remaining / frameBytes_ * frameBytes_;
    Read(in, 0, keep);
    Skip(in, remaining - keep);
    keptFrames_ = keep / frameBytes_;
    return 0;
}

uint64_t RunBuffer::Read(BinaryStream& in, uint64_t offset, uint64_t count)
{
    if (!in.IsOpen())
        throw IOException("The recording's stream is closed");
    const uint64_t remaining = Remaining(in);
    count = std::min(count, remaining);
    if (count == 0)
        return 0;
    if (offset + count > buffer_.size())
        throw IOException("A read would run past the run buffer");
    const qint64 got = in.Device()->read(reinterpret_cast<char*>(buffer_.data() + offset), qint64(count));
    if (got != qint64(count))
        throw IOException("Could not read the recording");
    return count;
}

void RunBuffer::Skip(BinaryStream& in, uint64_t count)
{
    in.SetPosition(in.Position() + std::min(count, Remaining(in)));
}

void RunBuffer::HandOver(uint64_t frames, const HistorySink& toHistory)
{
    if (frames == 0)
        return;
    if (pairsPerFrame_ == 2)
        Compact(frames);
    toHistory(buffer_.data(), frames);
}

void RunBuffer::Compact(uint64_t frames)
{
    // Two pairs a frame: keep the chosen one, packed from the start, in ascending order.
    unsigned char* p = buffer_.data();
    const uint64_t b = bytesPerPair_;
    for (uint64_t i = 0; i < frames; ++i)
        std::memmove(p + i * b, p + i * frameBytes_ + iqChannel_ * b, b);
}
