// The signal-strength CSV: a "Timestamp" header with one quoted column title per output
// column, then one row per waterfall line: its date and the column's per-line peaks.
#pragma once

#include "tools/SignalStrengthRun.h"

#include <QString>

// Replaces the file at path with the run's table; the old file stays byte for byte unless the
// new one reached the disk whole. False when it could not, and *reason says why. A line
// without a line time gets an empty date.
bool WriteSignalStrengthCsv(const QString& path, const SignalStrengthRun& run, const QString& separator,
                            QString* reason = nullptr);
