#include "FftPlanner.h"

#include "AppDataFolder.h"
#include "SysLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace karvel {

namespace {

// Measured plans beat estimated ones by up to a third, but measuring takes time that grows
// with the length: above this one the estimate is used.
constexpr int kLargestMeasured = 1 << 22;
// Up to that length a run keeps several one-thread transforms in flight, which use the cores
// better than FFTW's threads (whose plans also take many minutes to measure). Longer ones,
// few in flight for their memory, get a thread per core, up to eight: each line then takes
// less time, which is what a stop waits for.
constexpr int kMostThreads = 8;

// FFTW's threads, started once. Before any wisdom is read: wisdom naming threaded solvers is
// refused as a whole until they are registered.
bool ThreadsReady()
{
#ifdef KARVEL_FFTW_THREADS
    static const bool ready = fftwf_init_threads() != 0;
    return ready;
#else
    return false;
#endif
}

int UseThreads(int threads)
{
    if (!ThreadsReady())
        return 1;
#ifdef KARVEL_FFTW_THREADS
    fftwf_plan_with_nthreads(threads);
#endif
    return threads;
}

struct FftwFree {
    void operator()(fftwf_complex* p) const { fftwf_free(p); }
};

} // namespace

int FftPlanner::Cores()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int FftPlanner::ThreadsFor(int n)
{
    return n <= kLargestMeasured ? 1 : std::clamp(Cores(), 1, kMostThreads);
}

fftwf_plan FftPlanner::PlanFor(int n, int threads)
{
    threads = std::max(threads, 1);
    if (auto it = plans_.find({n, threads}); it != plans_.end())
        return it->second;

    LoadWisdomOnce();
    const int used = UseThreads(threads);
    // Planning overwrites the array it measures on: a scratch one, freed straight after.
    std::unique_ptr<fftwf_complex, FftwFree> scratch(fftwf_alloc_complex(static_cast<size_t>(n)));
    if (!scratch) {
        Log().Append("FFT plan for " + std::to_string(n) + " points: not enough memory");
        return nullptr;
    }
    fftwf_complex* work = scratch.get();
    auto start = std::chrono::steady_clock::now();
    const char* how = "estimated";
    fftwf_plan plan = nullptr;
    if (n <= kLargestMeasured) {
        how = "from wisdom";
        plan = fftwf_plan_dft_1d(n, work, work, FFTW_FORWARD, FFTW_MEASURE | FFTW_WISDOM_ONLY);
        if (!plan) {
            how = "measured";
            // No time limit: a cut-short measurement keeps a poor plan for good.
            fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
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
    std::snprintf(line, sizeof line, "FFT plan for %d points %s in %.3f s, %d thread(s)", n, how, seconds, used);
    Log().Append(line);
    plans_[{n, threads}] = plan;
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
    ThreadsReady();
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
