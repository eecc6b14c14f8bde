// One Generate CSV File run without its window: the start's checks and list, one tick of the
// stepping through the list, the measurement of one frequency and the table the CSV is written
// from. The window and csv-probe drive it; tests drive it with a stand-in for the main window.
#pragma once

#include "mainwindow/LoadedWaterfall.h"
#include "platform/SharedMemoryBlock.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The channel the main window shows, as a run takes it.
struct TunedChannel {
    double displayFreqWidth = 0; // Hz covered by a line
    double displayWidth = 0;     // values per line
    double frequency = 0;        // kHz
    std::optional<SharedMemoryBlock> dbBuf; // its whole loaded waterfall; none until loaded
    int64_t fileLines = 0;                   // its lines in the FFT file, before any cap
};

// What the start reads of the main window.
struct RunSource {
    bool fileOpen = false; // a processing-thread object and a channel shown
    TunedChannel shown;
    SharedMemoryBlock timestamps; // big-endian UInt32 per line
    int64_t timestampsLength = 0;
    int64_t nLines = 0;
};

// The main window as a tick reaches it: its Channels menu, read afresh at every call, and
// the channel it shows.
class RunTuner {
public:
    virtual ~RunTuner() = default;
    virtual int64_t ChannelItemCount() = 0;
    virtual QString ChannelItemText(int64_t position) = 0;
    virtual void SelectDisplayFrequency(int64_t index) = 0;
    virtual TunedChannel ShownChannel() = 0;
};

class SignalStrengthRun {
public:
    enum class StartCheck { Ready, FileNotOpen, InvalidResolution };

    // The start up to the file dialog: the shown channel's geometry, line times and count.
    StartCheck TakeGeometry(const RunSource& source);
    // The start after the file was read: keeps the frequencies in range, makes the zeroed
    // result block and rewinds the list. Returns the list box's rows, the closing one last;
    // none, and the run unchanged, when the block (lines x frequencies) would not fit in memory.
    std::optional<QStringList> Load(const std::vector<double>& listValues);

    // The bin window for the width text; returns the label's text.
    QString SetWidth(const QString& widthText);

    struct Tick {
        bool finished = false; // the list is done: stop the timer, write the CSV
        QStringList rows;      // rows to add to the list box, in order
        QString label;         // the width label's new text; empty: unchanged
        // The lines of a channel longer than the CSV, the first such one of the run only: the
        // window's one warning. 0 otherwise.
        int64_t longerChannelLines = 0;
    };
    // One tick: the next frequency tuned, measured and reported, or the end of the list.
    Tick Step(RunTuner& tuner, const QString& widthText, bool dropOutsidePassband);

    // Measures freqs[stateItemNum] = frequency into its column. Returns the "No data for"
    // row when there is no waterfall to measure; sets *label to the width label's text.
    std::optional<QString> ProcessFrequency(double frequency, const QString& widthText, QString* label);

    // The result cell of frequency k on line j.
    double Cell(int64_t k, int64_t j) const { return dbMemoryBlock[size_t(k * nLines + j)]; }
    LineTimes Times() const;

    // ---- The run's fields ----------------------------------------------------------------
    double graphWidth = 0;          // Hz
    int64_t numGraphBins = 0;
    int64_t firstGraphBin = 0;
    int64_t lastGraphBin = 0;
    std::vector<double> freqs;      // kHz, in list order, in range
    double displayFreqWidth = 0;    // Hz
    double displayWidth = 0;
    double centerFrequency = 0;     // kHz
    std::optional<SharedMemoryBlock> dbBuf; // the waterfall this run last tuned
    double frequencyResolution = 0; // Hz per value
    double graphFreq = 0;           // kHz
    double freqOffset = 0;          // Hz
    int64_t centerBin = 0;
    int64_t stateItemNum = 0;
    int64_t mainWindowkHz = 0;
    SharedMemoryBlock timestamps;
    int64_t timestampsLength = 0;
    std::vector<double> dbMemoryBlock; // nLines per frequency, frequency-major
    int64_t nLines = 0;
    int64_t numFreqs = 0;
    std::vector<bool> okToWrite;
    bool longerChannelNoted = false; // the run has said the CSV holds part of a channel
    bool pastCapNoted = false;       // ... of a channel longer than a waterfall shows

private:
    void TakeChannel(const TunedChannel& channel);
};

// The row texts of a run.
QString KeptFrequencyRow(int64_t position, double kHz);
QString StartingRow(int64_t count);
QString FrequencyRow(int64_t position, double kHz, int64_t nearestKHz);
QString FirstLinesRow(int64_t csvLines, int64_t fileLines);
// A number as the framework's plain text: no grouping, no mark for a whole number.
QString DefaultNumberText(double v);
