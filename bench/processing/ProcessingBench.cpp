// Waterfall lines per second of a whole processing run: a synthetic 16-bit recording at a
// 1M-point FFT, 100 channels, through the real container and signal library.
#include "fftfile/ChannelFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "platform/ByteOrder.h"
#include "platform/Numbers.h"
#include "processing/ReadDataThread.h"
#include "processing/RunFlags.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

constexpr uint64_t kFft = 1048576;
constexpr uint32_t kRate = 2000000;
constexpr uint64_t kBlocks = 8;
constexpr int kChannels = 100;

template <typename T>
void Put(QByteArray& b, int offset, T v)
{
    byteorder::store<T>(reinterpret_cast<unsigned char*>(b.data()) + offset, v, true);
}

// A WAV the RF Space layout-1 reader takes: centre 1 MHz, 2 MHz wide, samples from byte 158:
// a carrier in every channel over low noise.
QString WriteRecording(const QString& path)
{
    const uint64_t pairs = kBlocks * kFft + kFft / 2;
    QByteArray bytes(int(158 + pairs * 4), '\0');
    bytes.replace(0, 4, "RIFF");
    bytes.replace(8, 8, "WAVEfmt ");
    Put<uint32_t>(bytes, 16, 16);
    Put<uint16_t>(bytes, 22, 2);
    Put<uint32_t>(bytes, 24, kRate);
    Put<uint32_t>(bytes, 28, kRate * 4);
    Put<uint16_t>(bytes, 34, 16);
    bytes.replace(36, 4, "data");
    Put<uint32_t>(bytes, 40, uint32_t(pairs * 4));
    const uint16_t start[8] = {2024, 1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        Put<uint16_t>(bytes, 46 + 2 * i, start[i]);
    Put<uint32_t>(bytes, 78, 1000000);
    Put<uint32_t>(bytes, 90, kRate);
    uint32_t seed = 1;
    for (uint64_t n = 0; n < pairs; ++n) {
        // One carrier 37 Hz above a channel every 10 kHz: a cheap stand-in for a busy band.
        const double phase = 2 * std::numbers::pi * (double(n % 200) * 10000.0 / kRate + 37.0 * n / kRate);
        for (int k = 0; k < 2; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const double v = 4000 * (k ? std::sin(phase) : std::cos(phase)) + double(seed >> 24) - 128;
            Put<int16_t>(bytes, int(158 + n * 4 + 2 * k), int16_t(v));
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// One run: the container with its channel files, the thread, and the wait for its end.
uint64_t RunOnce(const QString& recording, const QString& out, int64_t speedup)
{
    QFile::remove(out);
    auto volume = VirtualVolume::Create(out);
    ReadDataThread thread;
    thread.fftSize = kFft;
    thread.DisplayFreqWidth = 200;
    thread.displayWidth = 1024;
    thread.speedupValue = speedup;
    thread.divideValue = 1;
    thread.timestampStream = TimestampFile::Create(*volume, 200, 1024);
    for (int i = 0; i < kChannels; ++i) {
        auto channel = std::make_shared<FrequencyClass>();
        channel->frequency = 505 + 10 * i;
        const QString name = FormatNumber(channel->frequency, "00000.000");
        channel->storageFile = volume->Child(name);
        channel->theStream = ChannelFile::Create(*volume, name);
        thread.theFrequencies.push_back(channel);
    }
    thread.filesToOpen = {recording};
    RunFlags flags;
    thread.Init(flags, ProcessingSettings{}, volume);
    volume.reset();
    while (!thread.doneProcessing.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    thread.Wait();
    if (auto error = thread.TakeRunError())
        std::rethrow_exception(error);
    return thread.currentTotalLine.load();
}

void BM_RunLines(benchmark::State& state)
{
    QTemporaryDir dir(QDir::temp().filePath("processing-bench-XXXXXX"));
    const QString recording = WriteRecording(dir.filePath("r.wav"));
    if (recording.isEmpty()) {
        state.SkipWithError("could not write the recording");
        return;
    }
    const QString out = dir.filePath("out.fft");
    RunOnce(recording, out, state.range(0)); // plans the FFT size before the clock runs
    uint64_t lines = 0;
    for (auto _ : state)
        lines += RunOnce(recording, out, state.range(0));
    state.SetItemsProcessed(int64_t(lines));
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["channels"] = kChannels;
}

} // namespace

BENCHMARK(BM_RunLines)->ArgName("speedup")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
