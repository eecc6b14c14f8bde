// Waterfall lines a recording's header promises, as the run counts them and its progress
// estimates them.
#pragma once

#include <cstdint>

// The sample data in whole FFT blocks of I/Q pairs at the sample width (halved for two pairs
// a frame), times the speed-up, divided by the divisor, each step truncated. A sample width
// other than 16, 24 or 32 bits, or no FFT length, gives none.
uint64_t RecordingLineCount(uint64_t dataLen, int64_t bitsPerSample, int64_t numIqChannels, uint64_t fftSize,
                            int64_t speedup, int64_t divide);
