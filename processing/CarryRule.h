// Whether the short run kept at the end of one recording may complete a block with the first
// samples of the next. Stitching two recordings that are not one stream makes a line whose
// FFT spans a jump in phase and level: a bright line across every strong carrier. Shared by
// the FFT-file run and the direct-to-CSV run.
#pragma once

#include <cstdint>

struct SampleLayout {
    uint32_t bytesPerPair = 0;  // 4, 6 or 8
    uint32_t pairsPerFrame = 1; // 1, or 2 for two I/Q pairs a frame

    bool operator==(const SampleLayout&) const = default;
};

// True when next has the same layout as previous and starts within one second and one
// block's time of previous's end, either side. Start times come from names and headers in
// whole seconds, so a recorder's files split mid-second read up to a second apart from where
// the stream really joins; a longer pause, or an overlap, is another stream. Times are Unix
// seconds; blockSeconds is fftSize pairs at the rate in use. Any value that is not finite, or
// a block of no length, gives false.
bool CarryCompletesBlock(const SampleLayout& previous, double previousEnd, const SampleLayout& next,
                         double nextStart, double blockSeconds);
