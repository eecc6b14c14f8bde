// How long a run takes to end once asked to stop, from the shortest FFT to the longest: the
// request lands while lines are in flight, and the run ends once they are written.
#include "BenchRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kChannels = 120;

void BM_StopLatency(benchmark::State& state)
{
    const uint64_t fft = uint64_t(state.range(0));
    QTemporaryDir dir(QDir::temp().filePath("processing-stop-XXXXXX"));
    // Lines enough that the stop always lands mid-run.
    const uint64_t lines = std::max<uint64_t>(8, (uint64_t(64) << 20) / fft);
    const QString recording = benchrun::WriteRecording(dir.filePath("r.wav"), lines * fft);
    if (recording.isEmpty()) {
        state.SkipWithError("could not write the recording");
        return;
    }
    const QString out = dir.filePath("out.fft");
    benchrun::StopLatency(recording, out, fft, kChannels, 2); // plans the FFT size before the clock runs
    double worst = 0;
    for (auto _ : state) {
        const double seconds = benchrun::StopLatency(recording, out, fft, kChannels, 2);
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
}

} // namespace

BENCHMARK(BM_StopLatency)
    ->ArgName("fft")
    ->RangeMultiplier(8)
    ->Range(65536, 33554432)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
