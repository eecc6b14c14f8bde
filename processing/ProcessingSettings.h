// The settings a processing run reads, copied from App when the run starts so that the
// worker never reads a setting the main thread may be changing.
#pragma once

#include <cstdint>

struct ProcessingSettings {
    double ppm = 0;                           // sample-clock error, parts per million
    double autoCalculatedSampleRate = 0;      // above 0: replaces every recording's own rate
    int64_t prefsDataOffset = 0;              // bytes added to every format's data start
    int64_t prefsUtcOffset = 0;               // hours added to recording times
    double prefsBandwidthPercent = 0;         // bandwidth as percent of the sample rate
    bool prefsDeleteFileAfterProcessing = false;
};
