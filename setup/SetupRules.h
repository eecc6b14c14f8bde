// The setup dialog's rules that need no window: the FFT length and speed-up tables, the
// channel count and size estimate, the recording list's time texts and rate estimate, the
// suggested output name and the custom channel list.
#pragma once

#include "platform/FileReference.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class RecordingFileClass;
struct RecordingSettings;

// FFT length of a pop-up text ("64K" to "32M"); any other text gives 65536.
int64_t FftLengthForText(const QString& text);

struct Speedup {
    int64_t multiplier = 1;
    int64_t divisor = 1;
};
// Positions 0 to 6: multiplier 2^position; 7, 8 and 9: divisor 2, 4 and 8. Others give 1 and 1.
Speedup SpeedupForPosition(int64_t position);

// Grid frequencies in kHz (10 kHz grid 530..1800, 9 kHz grid 531..1800) with fMin <= f <= fMax;
// a frequency on both grids counts once for each.
int64_t GridChannelCount(bool tenKHz, bool nineKHz, double fMinKHz, double fMaxKHz);
constexpr int64_t kNdbChannelCount = 381;

// Bytes of the FFT file a run would write: width x channels x lines x 2 / 0.956, where lines
// = rate x seconds x multiplier / fftLength / divisor. Not finite or not above 0 means it
// cannot be estimated.
double EstimatedBytes(double rate, double seconds, const Speedup& speedup, int64_t fftLength, int64_t width,
                      int64_t channels);
// The notes line for an estimate, and whether it is shown in red.
struct SizeNote {
    QString text;
    bool red = false;
    bool estimated = false; // false: the not-possible note, shown in the label's last colour
};
SizeNote SizeNoteFor(double bytes, bool largerThan2GB);
inline const QString kCustomChannelsNote = QStringLiteral(
    " Custom channels - not possible to estimate output file size - take care to keep it under 2GB");
inline const QString kNotPossibleNote =
    QStringLiteral("It is not possible to estimate output file size - take care to keep it under 2GB");
inline const QString kMixNote = QStringLiteral("Mix of 1 and 2 channel I/Q files - they will not correctly process");

// A recording's time as the list shows it: short date, blank, "hh:mm:ss", three blanks.
QString RecordingTimeText(int64_t unixSeconds);
// a + b held within the Int64 range.
int64_t SaturatingAdd(int64_t a, int64_t b);

// Complex samples per channel per second from a recording's header values; none when a
// length, width or channel count of 0 makes it no usable rate.
std::optional<double> RecordingRate(uint64_t dataLen, int64_t bitsPerSample, int64_t numIqChannels,
                                    int64_t numberSeconds);

// The save dialog's suggestion: the first recording's name up to its first "." plus ".fft",
// or "Untitled.fft".
QString SuggestedOutputName(bool autoSet, const QString& firstRecordingName);

// The recording-list dialogs' range label of their first recording: "Freq Range: " low " - "
// high " kHz " bits " bits", the band being the centre +- half the bandwidth.
QString FreqRangeText(double centreHz, int64_t bandwidthHz, int64_t bitsPerSample);
// A listed recording's whole seconds: its stream's bytes over the byte rate, else what its
// reader says.
int64_t ListedSeconds(const RecordingFileClass& rec);

// One chosen recording as a recording list takes it.
struct ListedRecording {
    FileReference file;
    int64_t start = 0;    // Unix seconds
    int64_t seconds = 0;  // whole seconds
    bool read = false;    // a reader took the file
    QStringList messages; // what its open asked to show, when the batch held them back
};
enum class ReaderMessages { Show, Hold };
// A batch of chosen recordings in start-time order, ties in the order chosen. One record serves
// the batch: a file no reader takes keeps the start and length of the one before it.
std::vector<ListedRecording> ReadListedBatch(const QStringList& paths, const RecordingSettings& settings,
                                             ReaderMessages readerMessages = ReaderMessages::Show);

// A chosen file that a recording list does not take, and why.
struct LeftOutFile {
    QString name;
    QString reason;
};
// A read batch less the files a list already holds and those chosen twice, the same file by
// any spelling (a link, "./", "..") counting once, and, when asked, less the files no reader
// takes. Each file left out is put in leftOut.
std::vector<ListedRecording> NewToTheList(std::vector<ListedRecording> batch, const std::vector<FileReference>& listed,
                                          bool leaveOutUnread, std::vector<LeftOutFile>& leftOut);
// The one message that names every file left out of a batch.
QString LeftOutMessage(const std::vector<LeftOutFile>& leftOut);

// A number in its plain text form: whole values without a fraction, "." as decimal mark.
QString NumberText(double v);

// A typed data offset: leading number, truncated, held within 0 to 32.
int64_t DataOffsetFromText(const QString& text);

// The custom text as it is stored: every character from code point 128 on is a line end.
// The channel list read from it: values split at blanks, "," and line ends, each read with
// the user's decimal mark (an empty piece reads as 0), each value once, in order.
struct CustomChannels {
    QString storedText;
    std::vector<double> freqs;
    QString message; // "Frequencies: " and each value followed by a blank
};
CustomChannels ParseCustomChannels(const QString& text);

inline const QString kWxChannels = QStringLiteral("162400,162425,162450,162475,162500,162525,162550");

// A Double setting as a text field shows it: plain digits, the user's decimal mark, so that
// reading the text back gives the value again.
QString LocaleNumberText(double v);
