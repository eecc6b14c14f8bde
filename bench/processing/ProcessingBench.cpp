// Waterfall lines per second of a whole processing run: a synthetic 16-bit recording at a
// 1M-point FFT, 100 channels, through the real container and signal library.
#include "BenchRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr uint64_t kFft = 1048576;
constexpr uint64_t kBlocks = 8;
constexpr int kChannels = 100;

void BM_RunLines(benchmark::State& state)
{
    QTemporaryDir dir(QDir::temp().filePath("processing-bench-XXXXXX"));
    const QString recording = benchrun::WriteRecording(dir.filePath("r.wav"), kBlocks * kFft + kFft / 2);
    if (recording.isEmpty()) {
        state.SkipWithError("could not write the recording");
        return;
    }
    const QString out = dir.filePath("out.fft");
    benchrun::RunOnce(recording, out, kFft, kChannels, state.range(0)); // plans the FFT size before the clock runs
    uint64_t lines = 0;
    for (auto _ : state)
        lines += benchrun::RunOnce(recording, out, kFft, kChannels, state.range(0));
    state.SetItemsProcessed(int64_t(lines));
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["channels"] = kChannels;
}

} // namespace

BENCHMARK(BM_RunLines)->ArgName("speedup")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
