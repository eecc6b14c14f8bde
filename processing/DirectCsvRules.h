// The rules of a direct run (recordings straight to a signal-strength CSV, no FFT file) that
// need neither a window nor a thread: the frequency list, each recording's corrected band and
// block geometry, and the
// texts of the header and the Unix-time column. Whether a carried partial block goes on into
// the next recording is CarryCompletesBlock's, as for every run.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class RecordingFileClass;

// The most text a list may hold, in UTF-8 bytes whatever the file's encoding, so that a list
// reads alike in every encoding and a list the program saves (in UTF-8) opens again: some
// 95,000 frequencies, far beyond any real list, while a file of that size that is all line
// ends still loads into a window in a second or so.
constexpr qint64 kMaxFrequencyListBytes = 1024 * 1024;

// One frequency in kHz per line, each line read with the user's decimal mark (a blank line or
// one not starting with a number is 0); CR, LF and CRLF each end a line, and a last line end
// adds nothing. A byte-order mark gives the encoding (UTF-8, UTF-16 or UTF-32 in either byte
// order); without one the file is UTF-8. Only a regular file is read (a pipe or device could
// block for ever); none when it cannot be read, or its text is larger than
// kMaxFrequencyListBytes: *tooLarge then holds the message.
std::optional<std::vector<double>> ReadFrequencyList(const QString& path, QString* tooLarge = nullptr);
// "larger than a frequency list may be (1 MB)", for every message about the limit.
QString FrequencyListLimitText();

// A recording as a direct run reads it, after the clock correction.
struct DirectCsvPlan {
    double centreHz = 0;          // corrected centre frequency
    double rate = 0;              // corrected (or automatic) complex samples per second
    double lowerLimit = 0;        // usable band, both ends included
    double upperLimit = 0;
    std::vector<double> freqStart; // per frequency, Hz from the corrected centre
    std::vector<double> freqEnd;
    std::vector<bool> okToWrite;   // the frequency lies in the usable band
    double startTime = 0;          // Unix seconds of the first block
    double timestampDelta = 0;     // seconds per block
    uint32_t bytesPerPair = 0;     // 4, 6 or 8; 0 for any other sample width
    uint32_t pairsPerFrame = 1;    // two-pair recordings: blocks of frames, the first pair read
    bool readable = false;         // a stream, a reader, a known width and a rate of 1 or more
};

// Corrects rec's centre frequency and rate (ppm, or the automatic rate when above 0) and works
// out the band, the edges and the block geometry.
DirectCsvPlan PlanDirectCsvRecording(RecordingFileClass& rec, double ppm, double autoRate,
                                     const std::vector<double>& freqsKHz, double freqWidth, int64_t fftSize);

// The header line without its line end: "UTC", "UNIX" and each frequency as "####.0000",
// each in double quotes, separated by separator.
QString DirectCsvHeader(const std::vector<double>& freqsKHz, const QString& separator, QChar decimalMark);
// The Unix-time column: the block time to the nearest whole second.
QString UnixTimeText(double unixTime);
