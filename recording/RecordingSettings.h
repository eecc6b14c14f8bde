// The settings a recording reader reads. The main thread hands App's values in and takes
// the clamped bandwidth percentage back; a processing run hands in its own copy.
#pragma once

#include <cstdint>

struct RecordingSettings {
    int64_t prefsDataOffset = 0;        // bytes added to every format's data start
    int64_t prefsUtcOffset = 0;         // hours added to recording times (not SDR#, KiwiSDR, SDRconnect name times)
    double prefsBandwidthPercent = 0;   // bandwidth as percent of the sample rate; below 1 the reader's value stays
};
