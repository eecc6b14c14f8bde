/*
 * Computes the signal and noise graph's numbers, apart from any window. init stores the channel's
 * geometry, levels and line times, checks the resolution, builds the title and timestamps, and
 * marks the state initialised. Before that, SetWidth does nothing, and init runs it again
 * afterwards. Each frequency field's text becomes a centre bin and a label through
 * FrequencyChanged. The width text becomes a first and last bin offset through SetWidth. DoUpdate
 * then scans every line for a peak around each centre bin within that window, giving one level per
 * line for the signal and one for the noise.
 */
#include "tools/WindowGraphState.h"

#include "app/App.h"
#include "mainwindow/LoadedWaterfall.h"
#include "mainwindow/PeakSearch.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"

#include <QLocale>
#include <cmath>

namespace {

// Formats with the locale's decimal mark, so the texts match what LocaleNumber reads back.
QString Pattern(double v, const char* pattern) { return FormatNumber(v, QString::fromLatin1(pattern), LocaleDecimalMark()); }

} // namespace

QString WindowGraphState::FrequencyText(double kHz) { return Pattern(kHz, "#####.000000"); }

QString WindowGraphState::WidthSettingText(double widthHz) { return Pattern(widthHz, "##.0000"); }

void WindowGraphState::FrequencyChanged(const QString& text, double& freq, double& offset, int64_t& bin,
                                        QString& label)
{
    // For an empty text, freq and offset keep their last values. Only the bin and label mark the
    // field as unset, and the width is not recomputed.
    if (text.isEmpty()) {
        bin = kNoBin;
        label = QStringLiteral("kHz");
        return;
    }
    // Example: centre 7000 kHz, 1000 values per line and 10 Hz per value. The text 7000.5 gives an
    // offset of 500 Hz, and the bin is 500 + 500 / 10 = 550.
    freq = LocaleNumber(text);
    offset = (freq - centerFrequency) * 1000;
    // Truncated once, as a whole; far-off frequencies saturate instead of overflowing.
    bin = ToInt64(double(displayWidth) * 0.5 + offset / frequencyResolution);
    label = QStringLiteral("kHz, center bin = ") + QString::number(bin);
    SetWidth();
}

void WindowGraphState::TextFieldGraphFreq_TextChange(const QString& text)
{
    FrequencyChanged(text, graphFreq, freqOffset, centerBin, signalLabel);
}

void WindowGraphState::TextFieldNoiseFreq_TextChange(const QString& text)
{
    FrequencyChanged(text, noiseFreq, noiseOffset, noiseCenterBin, noiseLabel);
}

void WindowGraphState::TextFieldGraphWidth_TextChange(const QString& text)
{
    widthText = text;
    // The setting is stored on every keystroke, so even a partly typed width is kept. Without an
    // application object only the state changes.
    if (App* app = App::Instance())
        app->prefsGraphingBinsWidthHz = LocaleNumber(text);
    SetWidth();
}

void WindowGraphState::SetWidth()
{
    // Before init there is no resolution to divide by; init runs this again.
    if (!initialised_)
        return;
    graphWidth = LocaleNumber(widthText);
    const WidthBins bins = MakeWidthBins(graphWidth, frequencyResolution);
    numGraphBins = bins.count;
    firstGraphBin = bins.window.first;
    lastGraphBin = bins.window.last;
    widthLabel = bins.Label();
}

void WindowGraphState::init(double displayWidthValues, double freqWidthHz, int64_t lines, double centreKHz,
                            const SharedMemoryBlock& times, int64_t timesLength, const SharedMemoryBlock& levels)
{
    // The width arrives as a double and is truncated to whole values per line.
    displayWidth = ToInt64(displayWidthValues);
    displayFreqWidth = freqWidthHz;
    nLines = lines;
    centerFrequency = centreKHz;
    timestamps = times;
    timestampsLength = timesLength;
    dbBuf = levels;

    // Example: 12000 Hz over 1000 values gives 12 Hz per value. Zero values per line gives an
    // infinite or NaN result, which the check below replaces with 1.
    frequencyResolution = displayFreqWidth / double(displayWidth);
    if (!(frequencyResolution > 0) || !std::isfinite(frequencyResolution)) {
        ShowMessage(QStringLiteral("frequencyResolution is ")
                    + QString::number(frequencyResolution, 'g', QLocale::FloatingPointShortest));
        frequencyResolution = 1;
    }
    // This is set before SetWidth below, so the bin window is computed with the checked
    // resolution.
    initialised_ = true;

    title = Pattern(centerFrequency, "#####") + QStringLiteral(" kHz, +/-") + Pattern(displayFreqWidth / 2, "####")
            + QStringLiteral(" Hz, ") + Pattern(frequencyResolution, "###.000") + QStringLiteral(" Hz/Bin, ")
            + QString::number(nLines) + QStringLiteral(" readings");
    SetWidth();

    // The timestamps are rebuilt with exactly nLines entries, one per line. A line past the stored
    // times gets an empty optional.
    graphTimestamps.clear();
    const LineTimes lineTimes(*timestamps, timestampsLength);
    for (int64_t k = 0; k < nLines; ++k)
        graphTimestamps.push_back(lineTimes.At(k));
}

std::vector<double> WindowGraphState::Peaks(int64_t bin) const
{
    std::vector<double> peaks;
    // An unset field or a channel with no lines gives an empty series, and the chart shows nothing
    // for it.
    if (bin == kNoBin || nLines < 1)
        return peaks;
    // The lines asked for, even where the levels hold fewer: positions past the end read the
    // last value, as for any other window.
    const WaterfallLevels levels(*dbBuf, displayWidth, nLines);
    // The scan walks the lines in order and returns one peak per Next call, so the loop calls it
    // exactly nLines times.
    LinePeakScan scan(levels, BinWindow{bin, firstGraphBin, lastGraphBin});
    peaks.reserve(size_t(nLines));
    for (int64_t line = 0; line < nLines; ++line)
        peaks.push_back(scan.Next());
    return peaks;
}

void WindowGraphState::DoUpdate()
{
    graphdB = Peaks(centerBin);
    noisedB = Peaks(noiseCenterBin);
}
