// The signal and noise graph without its window: the channel it was handed, the signal and
// noise frequencies with their places in a line, the bin window, the two per-line peak series
// and the texts the window shows. The graph window and graph-probe both drive it.
#pragma once

#include "platform/SharedMemoryBlock.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class WindowGraphState {
public:
    // A centre bin that stands for no frequency (its field is empty).
    static constexpr int64_t kNoBin = -999999;

    // ---- What init was handed --------------------------------------------------------------
    int64_t displayWidth = 0;        // values per line
    double displayFreqWidth = 0;     // Hz per line
    double centerFrequency = 0;      // kHz, the middle of every line
    int64_t nLines = 0;
    double frequencyResolution = 0;  // Hz per value; above 0 once init has run
    SharedMemoryBlock timestamps;    // big-endian UInt32 Unix seconds per line
    int64_t timestampsLength = 0;    // entries within timestamps
    SharedMemoryBlock dbBuf;         // int16 dB x 128, displayWidth per line

    // ---- The fields' values ----------------------------------------------------------------
    double graphFreq = 0;            // kHz
    double freqOffset = 0;           // Hz from the channel's middle
    int64_t centerBin = kNoBin;
    double noiseFreq = 0;
    double noiseOffset = 0;
    int64_t noiseCenterBin = kNoBin;
    double graphWidth = 0;           // Hz
    int64_t numGraphBins = 0;
    int64_t firstGraphBin = 0;
    int64_t lastGraphBin = 0;

    // ---- The series --------------------------------------------------------------------------
    // Line k's Unix time; nothing for a line beyond the file's line times.
    std::vector<std::optional<int64_t>> graphTimestamps;
    std::vector<double> graphdB;     // empty, or one level per line
    std::vector<double> noisedB;

    // ---- Texts the window shows --------------------------------------------------------------
    QString title = QStringLiteral("Untitled");
    QString signalLabel = QStringLiteral("kHz");
    QString noiseLabel = QStringLiteral("kHz");
    QString widthLabel = QStringLiteral("Hz");
    QString widthText = QStringLiteral("4");  // the width field's text, which SetWidth reads

    // The handlers of the three fields, given the field's new text.
    void TextFieldGraphFreq_TextChange(const QString& text);
    void TextFieldNoiseFreq_TextChange(const QString& text);
    // Stores the field's number as the width setting at every change, then SetWidth.
    void TextFieldGraphWidth_TextChange(const QString& text);

    // The bin window from widthText and the resolution; nothing before init.
    void SetWidth();
    // Takes the shown channel by reference: geometry, line times and levels. A resolution
    // that is not above 0 and finite gets a message and then 1 Hz per value.
    void init(double displayWidthValues, double freqWidthHz, int64_t lines, double centreKHz,
              const SharedMemoryBlock& times, int64_t timesLength, const SharedMemoryBlock& levels);
    // Both series afresh; a series whose centre bin is none stays empty.
    void DoUpdate();

    bool Initialised() const { return initialised_; }

    // The texts SetSignal or SetNoise and the window's opening put into the fields.
    static QString FrequencyText(double kHz);
    static QString WidthSettingText(double widthHz);

private:
    // Centre bin and label for a frequency field's text; kNoBin for an empty text.
    void FrequencyChanged(const QString& text, double& freq, double& offset, int64_t& bin, QString& label);
    std::vector<double> Peaks(int64_t bin) const;

    bool initialised_ = false;
};
