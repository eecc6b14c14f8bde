// FFTW plans, one per FFT length, made once and reused for the life of the process. Measured
// plans come from, and go back to, the wisdom file in the application-data folder, so a length
// is measured once per machine. Not thread-safe: the FFT state's lock covers every call.
#pragma once

#include <fftw3.h>

#include <map>
#include <string>

namespace karvel {

class FftPlanner {
public:
    // A forward in-place plan for n points, made on `work` (which planning may overwrite).
    // It runs on any other fftwf_malloc'd array of n points through fftwf_execute_dft.
    // Null when FFTW cannot plan.
    fftwf_plan PlanFor(int n, fftwf_complex* work);

private:
    void LoadWisdomOnce();
    void SaveWisdom();
    std::string WisdomPath() const;

    std::map<int, fftwf_plan> plans_;
    bool wisdomLoaded_ = false;
};

} // namespace karvel
