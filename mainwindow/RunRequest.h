// The parameters of one processing run as MainWindow::StartProcessing takes them, less the
// I/Q pair: what the directory watcher keeps until a recording arrives.
#pragma once

#include "platform/FileReference.h"

#include <QStringList>
#include <cstdint>
#include <vector>

struct RunRequest {
    FileReference outputFile;           // the FFT file to create
    QStringList files;                  // the recordings
    int64_t displayWidth = 0;           // values per line
    double freqWidth = 0;               // Hz per channel
    int64_t fftSize = 0;
    bool khz9 = false;
    bool khz10 = false;
    bool customChannels = false;
    std::vector<double> customFreqs;    // kHz
    bool ndb = false;
    int64_t speedupValue = 0;
    int64_t divideValue = 0;
};
