// The signal library's costs: one waterfall line (FFT of a block plus one channel drawn) at the
// usual FFT lengths, its memory at the largest length, and colouring a whole loaded channel.
#include "karvel/karvel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> NoisyTone16(int32_t pairs)
{
    std::vector<uint8_t> bytes(size_t(pairs) * 4);
    uint32_t seed = 12345;
    for (int32_t n = 0; n < pairs; ++n) {
        double phase = 2 * std::numbers::pi * 0.123 * n;
        for (int k = 0; k < 2; ++k) {
            seed = seed * 1664525u + 1013904223u;
            double v = 8000 * (k ? std::sin(phase) : std::cos(phase)) + double(seed >> 22) - 512;
            auto q = static_cast<int16_t>(v);
            bytes[size_t(n) * 4 + 2 * k] = uint8_t(q & 0xFF);
            bytes[size_t(n) * 4 + 2 * k + 1] = uint8_t((q >> 8) & 0xFF);
        }
    }
    return bytes;
}

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// One waterfall line: a block in, then a 1024-value channel of 200 Hz drawn from it.
void BM_FftAndDraw(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    const int32_t rate = 2'000'000;
    const auto newPairs = static_cast<int32_t>(n / state.range(1)); // speed-up
    auto block = NoisyTone16(n);
    std::vector<int16_t> line(1024);
    if (set_up_display_fft(n, rate, 0) != KARVEL_OK) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        insert_new_data_16_bits(n, block.data(), newPairs == n ? 0 : newPairs, 1);
        draw_display_dB(0, 1024, 246000 - 100, 246000 + 100, line.data(), -50, -130, 246000);
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_rss_MiB"] = double(PeakResidentKiB()) / 1024;
}

// Every paint colours the whole loaded channel: up to 16373 lines of the display width.
void BM_ConvertToPixels(benchmark::State& state)
{
    const int32_t lines = 16373, width = 1024;
    std::vector<int16_t> levels(size_t(lines) * width);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<int16_t>(-130 * 128 + int(i * 2654435761u % (80 * 128)));
    std::vector<uint32_t> pixels(size_t(lines + 10) * width);
    for (auto _ : state) {
        if (state.range(0))
            convert_dB_to_pixels_max_only(pixels.data(), width * 4, lines, width, levels.data(), 2, -50, -130);
        else
            convert_dB_to_pixels(pixels.data(), width * 4, lines, width, levels.data(), -50, -130);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(lines) * width);
}

} // namespace

BENCHMARK(BM_FftAndDraw)
    ->ArgNames({"fft", "speedup"})
    ->Args({1 << 16, 1})
    ->Args({1 << 20, 1})
    ->Args({1 << 22, 1})
    ->Args({1 << 20, 4})
    ->Unit(benchmark::kMillisecond);
// The largest length on its own, last, so its peak memory is its own.
BENCHMARK(BM_FftAndDraw)->ArgNames({"fft", "speedup"})->Args({1 << 25, 2})->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToPixels)->ArgName("max_only")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
