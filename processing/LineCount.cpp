/*
 * Turns a recording's data length into its waterfall line count. Zero pair bytes or a zero FFT
 * length return 0 before any division.
 */
#include "processing/LineCount.h"

#include "platform/Numbers.h"
#include "recording/ReaderHelpers.h"

#include <algorithm>

uint64_t RecordingLineCount(uint64_t dataLen, int64_t bitsPerSample, int64_t numIqChannels, uint64_t fftSize,
                            int64_t speedup, int64_t divide)
{
    const uint32_t pairBytes = BytesPerPair(bitsPerSample);
    if (pairBytes == 0 || fftSize == 0)
        return 0;
    uint64_t n = ToUInt64(double(dataLen) / double(fftSize) / pairBytes);
    if (numIqChannels == 2)
        n = ToUInt64(double(n) * 0.5);
    const auto up = uint64_t(std::max<int64_t>(speedup, 1));
    // Saturates instead of wrapping. For example, 8192 data bytes at fftSize 512 and 4 pair bytes
    // give n of 4, and a speed-up of 2 makes 8.
    const uint64_t scaled = n > UINT64_MAX / up ? UINT64_MAX : n * up;
    return ToUInt64(double(scaled) / double(std::max<int64_t>(divide, 1)));
}
