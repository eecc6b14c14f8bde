// What the two SDR Console readers share: the five keys of their settings text and the
// fields worked out from them.
#pragma once

#include "recording/RecordingFileClass.h"

#include <QString>

struct SdrConsoleKeyLookup {
    QString keySuffix;       // appended to every key ("" for WAV, the opening quote for RF64)
    int skip = 0;            // characters left out after the key
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
};

// Reads the keys into bits_per_sample, avg_bytes_per_sec, CenterFreq, samples_per_sec and
// the start time, then derives Bandwidth, dt1, dt2, numberSeconds and endTimestamp.
// startUtcSeconds turns the "UTCSeconds=" number into Unix seconds before the offset.
void SetSdrConsoleFields(RecordingFileClass& rec, const QString& text, const SdrConsoleKeyLookup& lookup,
                         double (*startUtcSeconds)(double));
