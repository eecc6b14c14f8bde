// What a run and the viewer ask of the FFT file: one waterfall line into each of 100
// channel files (plus its time), and one whole channel of 16373 lines read back.

#include "fftfile/ChannelFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Values in one waterfall line.
constexpr int kWidth = 1024;
constexpr int kChannels = 100;
// Lines in the channel that the viewer reads back.
constexpr uint32_t kViewerLines = 16373;

// Values from -12000 up in steps of 37, reaching 25851 at the last index, within int16.
std::vector<int16_t> SomeLine()
{
    std::vector<int16_t> v(kWidth);
    for (int i = 0; i < kWidth; ++i)
        v[size_t(i)] = int16_t(i * 37 - 12000);
    return v;
}

void AppendLineTo100Channels(benchmark::State& state)
{
    QTemporaryDir dir;
    // The temporary directory and everything in it are removed when the benchmark ends.
    auto volume = VirtualVolume::Create(dir.filePath("bench.fft"));
    auto times = TimestampFile::Create(*volume, 200, kWidth);
    std::vector<std::unique_ptr<BinaryStream>> channels;
    for (int c = 0; c < kChannels; ++c)
        channels.push_back(ChannelFile::Create(*volume, QString::number(531 + 9 * c)));
    const std::vector<int16_t> line = SomeLine();
    uint64_t next = 0;
    for (auto _ : state) {
        // Each iteration writes one time value, rising by one per line, followed by one line in
        // every channel.
        times->WriteUInt32(uint32_t(1700000000 + next));
        for (auto& c : channels)
            ChannelFile::WriteLine(*c, next, kWidth, line.data());
        ++next;
    }
    volume->Flush();
    // Example: 1000 iterations count 1000 × 100 × 1024 × 2 bytes, which is 204,800,000.
    state.SetBytesProcessed(int64_t(next) * kChannels * kWidth * 2);
    state.counters["lines"] = double(next);
}
// Real time includes waits on the disk as well as CPU time.
BENCHMARK(AppendLineTo100Channels)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ReadWholeChannel(benchmark::State& state)
{
    QTemporaryDir dir;
    auto volume = VirtualVolume::Create(dir.filePath("bench.fft"));
    {
        // Written the way a run writes it: interleaved with other channels.
        std::vector<std::unique_ptr<BinaryStream>> channels;
        // Four channels are written line by line in turn, so each channel's lines alternate with
        // the others'.
        for (int c = 0; c < 4; ++c)
            channels.push_back(ChannelFile::Create(*volume, QString::number(c)));
        const std::vector<int16_t> line = SomeLine();
        for (uint32_t k = 0; k < kViewerLines; ++k)
            for (auto& c : channels)
                ChannelFile::WriteLine(*c, k, kWidth, line.data());
        volume->Flush();
    }
    // Channel "2" is one of the interleaved four and is opened once, outside the timed loop.
    const VirtualFile channel = volume->Child("2");
    for (auto _ : state) {
        const MemoryBlock block = ChannelFile::ReadLines(channel, kWidth);
        benchmark::DoNotOptimize(block.Data());
    }
    // Each read counts 16373 × 1024 × 2, which is 33,531,904 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kViewerLines * kWidth * 2);
}
BENCHMARK(ReadWholeChannel)->Unit(benchmark::kMillisecond);

} // namespace
