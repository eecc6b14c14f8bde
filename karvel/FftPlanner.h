// FFTW plans, one per FFT length and thread count, made once and reused for the life of the
// process. Plans come from, and go back to, the wisdom file in the application-data folder, so
// a length is measured once per machine. Not thread-safe: the FFT state's set-up lock covers
// every call (executing a plan is safe from any thread).
#pragma once

#include <fftw3.h>

#include <map>
#include <string>
#include <utility>

namespace karvel {

class FftPlanner {
public:
    // A forward in-place plan for n points on `threads` threads (1 unless FFTW's threads are
    // built in). It runs on any fftwf_malloc'd array of n points through fftwf_execute_dft.
    // Null when FFTW cannot plan or there is no memory to plan on.
    fftwf_plan PlanFor(int n, int threads);

    // Threads a single transform of n points is worth, on this machine.
    static int ThreadsFor(int n);
    static int Cores();

private:
    void LoadWisdomOnce();
    void SaveWisdom();
    std::string WisdomPath() const;

    std::map<std::pair<int, int>, fftwf_plan> plans_;
    bool wisdomLoaded_ = false;
};

} // namespace karvel
