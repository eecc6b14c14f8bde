/*
 * Allows a carry only for equal, known layouts and finite times within the tolerance.
 */
#include "processing/CarryRule.h"

#include <cmath>

namespace {
constexpr double kStartResolution = 1.0; // seconds
}

bool CarryCompletesBlock(const SampleLayout& previous, double previousEnd, const SampleLayout& next,
                         double nextStart, double blockSeconds)
{
    if (!(previous == next) || previous.bytesPerPair == 0)
        return false;
    if (!std::isfinite(previousEnd) || !std::isfinite(nextStart) || !std::isfinite(blockSeconds)
        || !(blockSeconds > 0))
        return false;
    // With blockSeconds 0.5, a start 1.4 s from the end passes; 1.6 s does not.
    return std::fabs(nextStart - previousEnd) <= kStartResolution + blockSeconds;
}
