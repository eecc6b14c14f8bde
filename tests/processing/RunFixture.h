// Runs of the processing thread over recordings the tests write themselves: 16-bit WAV
// files that the RF Space layout-1 reader takes (times, centre and bandwidth written where
// that reader looks), two-pair Linrad files, a real container and the real signal library.
#pragma once

#include "processing/ProcessingSettings.h"
#include "processing/ReadDataThread.h"
#include "processing/RunFlags.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

// A complex tone at offsetHz from the centre, present from pair `from` up to pair `to`.
struct Tone {
    double offsetHz = 0;
    double amplitude = 0.5;
    uint64_t from = 0;
    uint64_t to = UINT64_MAX;
};

struct WavSpec {
    uint32_t rate = 48000;
    uint16_t bits = 16;
    double centreHz = 1000000;
    uint32_t bandwidthHz = 40000;
    int64_t startUnix = 1700000000;
    uint64_t pairs = 0;              // sample pairs after the reader's data start
    uint64_t firstPair = 0;          // tone phase as if this many pairs came before
    std::vector<Tone> tones;
};

class RunFixture {
public:
    RunFixture();

    QString Path(const QString& name) const { return dir_.filePath(name); }
    // A 16-bit WAV (or, for other widths, a file of that header with zero samples).
    QString WriteWav(const QString& name, const WavSpec& spec) const;
    // Linrad raw, two I/Q pairs a frame: pair 0 carries tones0, pair 1 tones1.
    QString WriteLinrad(const QString& name, uint32_t rate, double centreHz, int64_t startUnix,
                        uint64_t frames, const std::vector<Tone>& tones0,
                        const std::vector<Tone>& tones1, uint64_t firstFrame = 0) const;
    static QByteArray TonePairs(uint64_t first, uint64_t count, uint32_t rate, const std::vector<Tone>& tones);

    static constexpr uint64_t kWavDataStart = 158;

private:
    QTemporaryDir dir_;
};

struct RunSpec {
    uint64_t fftSize = 4096;
    int64_t displayWidth = 200;
    double freqWidthHz = 2000;
    int64_t speedup = 1;
    int64_t divide = 1;
    int64_t iqChannel = 0;
    std::vector<double> channelsKHz = {1000};
    int workerThreads = 0; // 0: one per core
    QStringList recordings;
    ProcessingSettings settings;
    // Called on the test's thread over and over while the run goes.
    std::function<void(ReadDataThread&, RunFlags&)> whileRunning;
    // The directory watcher's run, which serves the queue after its own recordings.
    bool waitsForQueuedRecordings = false;
    // Called on the worker once each recording is open.
    std::function<void(const QString&)> recordingOpened;
    // Called after the channels are made, before the run starts.
    std::function<void(VirtualVolume&, RunFlags&)> beforeStart;
};

struct RunResult {
    bool done = false;
    std::exception_ptr error;
    uint64_t currentTotalLine = 0;
    uint64_t currentLine = 0;                        // the last recording's pass counter
    uint32_t headerFreqWidth = 0;
    uint32_t headerDisplayWidth = 0;
    std::vector<uint32_t> times;                     // TIMESTAMP.DAT entries, read back from disk
    std::vector<std::vector<int16_t>> channelValues; // every channel's values, read back from disk
    QStringList leftOut;                             // the recordings the run reported as left out
    bool stopCurrentAfter = false;
    bool stopAllAfter = false;

    int64_t Lines(size_t channel = 0) const;
    const int16_t* Line(size_t channel, int64_t line, int64_t width) const;
};

// Runs spec into out.fft inside the fixture's folder, waits for doneProcessing, and reads
// the container back through a second connection (so only committed bytes are seen).
RunResult RunProcessing(const RunFixture& fixture, const RunSpec& spec, RunFlags& flags);

// Index and level (dB) of the largest value of a line.
std::pair<int64_t, double> Peak(const int16_t* line, int64_t width);
