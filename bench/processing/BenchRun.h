// A whole processing run over a synthetic recording, shared by the processing benchmarks.
#pragma once

#include <QString>
#include <cstdint>

namespace benchrun {

constexpr uint32_t kRate = 2000000;

// A 16-bit WAV the RF Space layout-1 reader takes (centre 1 MHz, 2 MHz wide), holding
// `pairs` sample pairs: a carrier every 10 kHz over low noise. Empty on a write failure.
QString WriteRecording(const QString& path, uint64_t pairs);

// Runs the processing thread over the recording into a fresh container at `out` with
// `channels` channels; returns the lines written. Errors of the run are rethrown.
uint64_t RunOnce(const QString& recording, const QString& out, uint64_t fftSize, int channels,
                 int64_t speedup);

// Starts the same run, asks it to stop (as the Stop button does) once `linesBeforeStop` lines
// are written, and returns the seconds from the request to the run's end.
double StopLatency(const QString& recording, const QString& out, uint64_t fftSize, int channels,
                   uint64_t linesBeforeStop);

} // namespace benchrun
