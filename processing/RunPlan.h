// What a processing run is expected to do, worked out before it starts: the order in which it
// takes its recordings and the lines it writes, the gap lines of the pauses between them
// included, whether any of them is made of samples, and what that costs on disk. The progress
// bars, the start's checks and the free-space check share it.
#pragma once

#include "processing/ProcessingSettings.h"

#include <QStringList>
#include <cstdint>

class RecordingFileClass;

struct RunPlan {
    QStringList filesToOpen; // earliest header start first; equal starts keep the list's order
    uint64_t lines = 0;      // lines of every recording it takes, and gap lines between them
    // Some recording's first pass, with the short run of the one before carried into it where
    // the line loop carries it, holds a line's pairs. Gap lines alone are no line.
    bool makesALine = false;
    // Each recording the run leaves out when it comes to it, as its path and why, as listed.
    QStringList refused;
    // The I/Q pairs a line takes, and the most a recording brings to its first line, a
    // carried short run included.
    uint64_t linePairs = 0;
    uint64_t mostPairs = 0;
};

// The bytes of sample data a run plans an opened recording from: its header's data length, or
// the bytes after its data start when the file holds fewer (a recorder that stopped without
// mending its header leaves 0xFFFFFFFF there, or any length past the end).
uint64_t UsableDataLength(const RecordingFileClass& recording);

// A line of a list of recordings that a run refuses or leaves out: the full path and why.
QString RecordingAndWhy(const QString& path, const QString& why);

// Why the run leaves out an opened recording when it comes to it: no reader took it, a sample
// width no reader handles, or no sample rate once the run's clock correction is applied.
// Empty when the run reads it.
QString RefusalOfRecording(const RecordingFileClass& recording, const ProcessingSettings& settings);

// What one opened recording brings to a run: its header start, the lines of its usable data
// and their interval in seconds (not above 0, or not finite, when its rate or sample width is
// unusable).
struct RecordingLines {
    uint64_t start = 0;
    uint64_t lines = 0;
    double delta = 0;
};
RecordingLines LinesOfRecording(const RecordingFileClass& recording, const ProcessingSettings& settings,
                                uint64_t fftSize, int64_t speedup, int64_t divide);

// The gap lines a run writes for the pause between its last line time (0: none yet) and a
// recording that starts at start: the whole line intervals between them.
uint64_t GapLines(double lastTime, double start, double delta);

// Opens each recording with the run's settings to read its start, line count and line interval,
// and follows the line loop's first pass of each to tell whether the run makes a line.
RunPlan PlanRun(const QStringList& recordings, const ProcessingSettings& settings, uint64_t fftSize, int64_t speedup,
                int64_t divide);

// Bytes an FFT file of this many lines is expected to take on disk: the line times, every
// channel's values and the container's own share; EstimatedLinesBytes without the file's fixed
// part (every child's partial chunk, the schema and the list of recordings), which a file holds
// once, however many recordings add lines to it.
uint64_t EstimatedOutputBytes(uint64_t lines, uint64_t channels, int64_t displayWidth);
uint64_t EstimatedLinesBytes(uint64_t lines, uint64_t channels, int64_t displayWidth);
