#include "FftPlanner.h"

#include "AppDataFolder.h"
#include "SysLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace karvel {

namespace {

// Above this length FFTW's estimate is within a few percent of a measured plan, while measuring
// would take many seconds.
constexpr int kLargestMeasured = 1 << 22;
constexpr double kPlanTimeLimitSeconds = 1.0;
// FFTW's threads pay off only for long transforms; short ones run faster on one core.
constexpr int kSmallestThreaded = 1 << 19;
constexpr int kMostThreads = 4;

int ThreadsFor(int n)
{
    if (n < kSmallestThreaded)
        return 1;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMostThreads);
}

void UseThreads(int n)
{
#ifdef KARVEL_FFTW_THREADS
    static const bool ready = fftwf_init_threads() != 0;
    if (ready)
        fftwf_plan_with_nthreads(ThreadsFor(n));
#else
    (void)n;
#endif
}

} // namespace

fftwf_plan FftPlanner::PlanFor(int n, fftwf_complex* work)
{
    if (auto it = plans_.find(n); it != plans_.end())
        return it->second;

    LoadWisdomOnce();
    UseThreads(n);
    auto start = std::chrono::steady_clock::now();
    const char* how = "estimated";
    fftwf_plan plan = nullptr;
    if (n <= kLargestMeasured) {
        how = "from wisdom";
        plan = fftwf_plan_dft_1d(n, work, work, FFTW_FORWARD, FFTW_MEASURE | FFTW_WISDOM_ONLY);
        if (!plan) {
            how = "measured";
            fftwf_set_timelimit(kPlanTimeLimitSeconds);
            plan = fftwf_plan_dft_1d(n, work, work, FFTW_FORWARD, FFTW_MEASURE);
            if (plan)
                SaveWisdom();
        }
    } else {
        plan = fftwf_plan_dft_1d(n, work, work, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    char line[160];
    if (!plan) {
        std::snprintf(line, sizeof line, "FFT plan for %d points failed", n);
        Log().Append(line);
        return nullptr;
    }
    std::snprintf(line, sizeof line, "FFT plan for %d points %s in %.3f s, %d thread(s)", n, how,
                  seconds, ThreadsFor(n));
    Log().Append(line);
    plans_[n] = plan;
    return plan;
}

std::string FftPlanner::WisdomPath() const
{
    std::string folder = AppDataFolder();
    return folder.empty() ? folder : folder + "/fftwf-wisdom.txt";
}

void FftPlanner::LoadWisdomOnce()
{
    if (wisdomLoaded_)
        return;
    wisdomLoaded_ = true;
    std::string path = WisdomPath();
    if (!path.empty() && access(path.c_str(), R_OK) == 0 && !fftwf_import_wisdom_from_filename(path.c_str()))
        Log().Append("FFT wisdom file unreadable, measuring afresh: " + path);
}

void FftPlanner::SaveWisdom()
{
    std::string path = WisdomPath();
    if (path.empty() || !MakeFolders(AppDataFolder())) {
        Log().Append("FFT wisdom not saved: no application-data folder");
        return;
    }
    // Another process may have added sizes since we loaded: merge them before writing, and
    // replace the file in one step so no reader ever sees half of it.
    if (access(path.c_str(), R_OK) == 0)
        fftwf_import_wisdom_from_filename(path.c_str());
    std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
    if (!fftwf_export_wisdom_to_filename(temp.c_str()) || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        Log().Append("FFT wisdom not saved: " + path);
    }
}

} // namespace karvel
