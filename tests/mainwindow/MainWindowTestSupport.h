// What the main window's tests share: small RF Space recordings with a chosen start, band
// and length, a fresh main window, and waiting for a run to end.
#pragma once

#include "RecordingFixtures.h"
#include "mainwindow/MainWindow.h"

#include <QString>
#include <cstdint>
#include <optional>

struct RecordingSpec {
    int64_t startUnix = 1700000000;
    int64_t seconds = 1;          // the header's end time is start + seconds
    uint32_t centreHz = 1000000;
    uint32_t bandwidthHz = 20000;
    uint32_t rate = 48000;
    uint64_t pairs = 5 * 4096;    // 16-bit I/Q pairs of sample data (zeros)
    uint16_t bits = 16;           // the sample width the header gives
    std::optional<uint32_t> dataLength = std::nullopt; // the header's data length, when not that of the pairs
};

// An RF Space recording (the layout with an "auxi" chunk) of 16-bit pairs.
QString WriteRecording(const FixtureDir& dir, const QString& name, const RecordingSpec& spec);

// The Channels menu's captions, in order.
QStringList ChannelsMenuTexts();

// Deletes an open main window and makes a new one, hidden.
MainWindow* FreshMainWindow();

// Runs the event loop until the window's run has ended; false on a timeout.
bool WaitForRunEnd(MainWindow* window, int timeoutMs = 60000);

// Starts a run with the usual parameters: 9 and 10 kHz grids, display width 200, 200 Hz,
// FFT length 4096, no speed-up.
void StartRun(MainWindow* window, const QString& output, const QStringList& recordings, int64_t displayWidth = 200,
              double freqWidthHz = 200);
