// Peak memory and time of whole processing runs, each in a process of its own so one run's
// peak never hides another's: 1M points with 120 channels, and the longest FFT (32M points)
// over a recording just long enough for a couple of lines.
#include "BenchRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

extern char** environ;

namespace {

constexpr const char* kChildFlag = "--processing-run";

// In the child: one run, its lines and seconds written to `result`.
int ChildRun(char** argv)
{
    const uint64_t fft = std::stoull(argv[2]);
    const int channels = std::stoi(argv[3]);
    try {
        const auto start = std::chrono::steady_clock::now();
        const uint64_t lines = benchrun::RunOnce(argv[4], argv[5], fft, channels, 1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        FILE* f = std::fopen(argv[6], "w");
        if (!f)
            return 2;
        std::fprintf(f, "%llu %.3f\n", static_cast<unsigned long long>(lines), seconds);
        return std::fclose(f) == 0 ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run failed: %s\n", e.what());
        return 1;
    }
}

// Args: FFT points, channels, recording length in FFT blocks (times 2, so halves count).
void BM_RunPeakMemory(benchmark::State& state)
{
    const uint64_t fft = uint64_t(state.range(0));
    const int channels = int(state.range(1));
    QTemporaryDir dir(QDir::temp().filePath("processing-memory-XXXXXX"));
    const QString recording = benchrun::WriteRecording(dir.filePath("r.wav"), fft * uint64_t(state.range(2)) / 2);
    if (recording.isEmpty()) {
        state.SkipWithError("could not write the recording");
        return;
    }
    const std::string fftArg = std::to_string(fft), channelsArg = std::to_string(channels);
    const std::string rec = recording.toStdString(), out = dir.filePath("out.fft").toStdString();
    const std::string result = dir.filePath("result.txt").toStdString();
    char* args[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(kChildFlag),
                    const_cast<char*>(fftArg.c_str()), const_cast<char*>(channelsArg.c_str()),
                    const_cast<char*>(rec.c_str()), const_cast<char*>(out.c_str()),
                    const_cast<char*>(result.c_str()), nullptr};
    unsigned long long lines = 0;
    double seconds = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("could not start the run");
            return;
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        FILE* f = std::fopen(result.c_str(), "r");
        const bool read = f && std::fscanf(f, "%llu %lf", &lines, &seconds) == 2;
        if (f)
            std::fclose(f);
        if (!read) {
            state.SkipWithError("the run left no result");
            return;
        }
        peakKiB = usage.ru_maxrss; // the child's own high-water mark, in KiB on Linux
        state.SetIterationTime(seconds);
    }
    state.counters["lines"] = double(lines);
    state.counters["run_s"] = seconds;
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
    state.counters["channels"] = channels;
    if (fft <= (1u << 20) && peakKiB >= 1024 * 1024)
        state.SkipWithError("peak memory of a 1M-point run reached 1 GiB");
}

} // namespace

BENCHMARK(BM_RunPeakMemory)
    ->ArgNames({"fft", "channels", "halfblocks"})
    ->Args({1 << 20, 120, 17})
    ->Args({1 << 25, 120, 4})
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

int main(int argc, char** argv)
{
    if (argc == 7 && std::strcmp(argv[1], kChildFlag) == 0)
        return ChildRun(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
