// Every setting that lives across runs in the preferences file. The application object
// carries these as its own fields; the preferences file reads and writes them.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

struct StoredSettings {
    int64_t lastUpdateCheckVersion = 0;    // the version the user chose to skip
    bool noUpdateCheck = false;            // kept in the file; nothing consults it
    bool prefs9khz = false;
    bool prefs10khz = false;
    int64_t prefsFftLengthIndex = 0;       // index of the FFT length choice
    int64_t prefsDisplayWidth = 0;         // values per waterfall line
    int64_t prefsFreqWidth = 0;            // channel width in Hz
    QString customCarrierString;           // the custom channel list as typed
    int64_t prefsSpeedupIndex = 0;
    double ppm = 0;                        // sample-clock error in parts per million
    double prefsGraphingBinsWidthHz = 0;   // width of the per-line peak search
    QString prefsMonitorDirectory;         // the folder the directory watcher watches
    int64_t prefsMonitorTime = 0;          // seconds a new recording must stay unchanged
    bool prefsDeleteFileAfterProcessing = false;
    bool prefsProcessDropOutsidePassband = false;
    int64_t prefsDataOffset = 0;           // bytes added to every recording's data start
    double prefsFrequencyWidth = 0;        // band width in Hz of the process-to-CSV tool
    int64_t prefsTimestampInterval = 0;    // minutes between time marks
    bool prefsAutoSetOutputFilename = false;
    QString prefsSeparatorDecimal;
    QString prefsSeparatorGroup;           // between the fields of every CSV file
    QColor prefsTimestampColor{0, 0, 0};
    int64_t prefsMaxDbSlider = 0;
    int64_t prefsMinDbSlider = 0;
    bool prefsDontWarnIqAlreadyProcessed = false;
    bool prefsRotateGraph = false;
    bool prefsCheckNewVersion = false;
    int64_t prefsUtcOffset = 0;            // hours added to recording header times
    bool prefsAutoCalcSampleRate = false;
    int64_t prefsSingleTraceWidth = 0;
    double prefsBandwidthPercent = 0;      // bandwidth as a percentage of the sample rate
};

// The bandwidth percentage held within 0 to 100; a value that is no number gives 0.
double ClampBandwidthPercent(double percent);
