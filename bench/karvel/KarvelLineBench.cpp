// A waterfall line's whole work in the library (a 1M-point block in, 100 channels of 1024
// values drawn) beside a bare FFTW transform of the same length, both on one thread and with
// the same plan. The line's counter x_bare_fft is its time over the bare transform's.
#include "karvel/karvel.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kFft = 1 << 20;
constexpr int32_t kRate = 2'000'000;
constexpr int kChannels = 100;
constexpr int32_t kWidth = 1024;
constexpr int32_t kChannelHz = 200;

double bareSeconds = 0; // per transform, from BM_BareFft

// A carrier 37 Hz above every 10 kHz over low noise, as 16-bit pairs.
std::vector<uint8_t> Block()
{
    std::vector<uint8_t> bytes(size_t(kFft) * 4);
    uint32_t seed = 1;
    for (int32_t n = 0; n < kFft; ++n) {
        const double phase = 2 * std::numbers::pi * (double(n % 200) * 10000.0 / kRate + 37.0 * n / kRate);
        for (int k = 0; k < 2; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const auto v = int16_t(4000 * (k ? std::sin(phase) : std::cos(phase)) + double(seed >> 24) - 128);
            std::memcpy(&bytes[size_t(n) * 4 + 2 * size_t(k)], &v, 2);
        }
    }
    return bytes;
}

// The library plans first, so the bare plan below comes from the same wisdom.
bool LibraryReady()
{
    static const bool ready = set_up_display_fft(kFft, kRate, 0) == KARVEL_OK;
    return ready;
}

void BM_BareFft(benchmark::State& state)
{
    if (!LibraryReady()) {
        state.SkipWithError("set-up failed");
        return;
    }
    fftwf_complex* work = fftwf_alloc_complex(kFft);
    fftwf_set_timelimit(1.0);
    fftwf_plan plan = fftwf_plan_dft_1d(kFft, work, work, FFTW_FORWARD, FFTW_MEASURE);
    std::vector<float> input(size_t(kFft) * 2);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(std::sin(0.001 * double(i)));
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming(); // a transform in place must start from fresh samples every time
        std::memcpy(work, input.data(), input.size() * sizeof(float));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        fftwf_execute(plan);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(work);
    }
    bareSeconds = total / double(state.iterations());
    fftwf_destroy_plan(plan);
    fftwf_free(work);
}

void BM_LibraryLine(benchmark::State& state)
{
    if (!LibraryReady()) {
        state.SkipWithError("set-up failed");
        return;
    }
    const auto block = Block();
    std::vector<int16_t> line(kWidth);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        insert_new_data_16_bits(kFft, block.data(), 0, 1);
        for (int c = 0; c < kChannels; ++c) {
            const int32_t offset = -495'000 + 10'000 * c;
            draw_display_dB(0, kWidth, offset - kChannelHz / 2, offset + kChannelHz / 2, line.data(), -50, -130,
                            offset);
            benchmark::DoNotOptimize(line.data());
        }
    }
    const double lineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                             / double(state.iterations());
    state.counters["channels"] = kChannels;
    if (bareSeconds > 0)
        state.counters["x_bare_fft"] = lineSeconds / bareSeconds;
}

} // namespace

BENCHMARK(BM_BareFft)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryLine)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
