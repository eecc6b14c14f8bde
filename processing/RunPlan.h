// What a processing run is expected to do, worked out before it starts: the order in which it
// takes its recordings and the lines it writes, the gap lines of the pauses between them
// included, and what that costs on disk. The progress bars and the free-space check share it.
#pragma once

#include "processing/ProcessingSettings.h"

#include <QStringList>
#include <cstdint>

struct RunPlan {
    QStringList filesToOpen; // earliest header start first; equal starts keep the list's order
    uint64_t lines = 0;      // header lines of every recording, and gap lines between them
};

// Opens each recording with the run's settings to read its start, line count and line interval.
RunPlan PlanRun(const QStringList& recordings, const ProcessingSettings& settings, uint64_t fftSize, int64_t speedup,
                int64_t divide);

// Bytes an FFT file of this many lines is expected to take on disk: the line times, every
// channel's values and the container's own share.
uint64_t EstimatedOutputBytes(uint64_t lines, uint64_t channels, int64_t displayWidth);
