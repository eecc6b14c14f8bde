/*
 * Runs a signal-strength pass. TakeGeometry copies the shown channel's widths and line times and
 * checks its resolution, Load keeps the in-range frequencies and sizes the result block, and each
 * Step handles one frequency: it tunes the main window through RunTuner when needed and fills that
 * frequency's column with per-line peaks. The block is column by column, so frequency k's levels
 * start at k × nLines. Load reads nLines, so it needs a Ready TakeGeometry first, and Step needs
 * Load.
 */
#include "tools/SignalStrengthRun.h"

#include "app/App.h"
#include "mainwindow/PeakSearch.h"
#include "platform/Numbers.h"
#include "tools/FrequencyListFile.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <new>
#include <unistd.h>

namespace {

const QString kBinsNotDetermined = QStringLiteral("Hz, Bins not yet determined");

// The result block's cells for lines x frequencies; none when the block would take more than
// half the machine's memory, where it would not fit beside everything else.
std::optional<size_t> ResultCells(int64_t lines, size_t frequencies)
{
    // sysconf gives -1 on failure; clamping it to 0 makes maxCells 0, so any non-empty block is
    // then refused.
    const uint64_t pages = uint64_t(std::max<long>(sysconf(_SC_PHYS_PAGES), 0));
    const uint64_t pageBytes = uint64_t(std::max<long>(sysconf(_SC_PAGESIZE), 0));
    // For example, 8 GiB of memory gives 8 GiB / 2 / 8 bytes = 536,870,912 cells, so 100,000 lines
    // allow up to 5,368 frequencies.
    const uint64_t maxCells = pages * pageBytes / 2 / sizeof(double);
    const uint64_t rows = uint64_t(std::max<int64_t>(lines, 0));
    // Dividing instead of multiplying keeps rows × frequencies from overflowing; zero lines always
    // fit, as zero cells.
    if (rows != 0 && frequencies > maxCells / rows)
        return std::nullopt;
    return size_t(rows * frequencies);
}

} // namespace

QString DefaultNumberText(double v)
{
    // The C locale's shortest form, so 7.5 prints "7.5" whatever decimal mark the user has.
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

QString KeptFrequencyRow(int64_t position, double kHz)
{
    return u'[' + QString::number(position) + QStringLiteral("]  ")
           + FormatNumber(kHz, QStringLiteral("######.000000"), LocaleDecimalMark());
}

QString StartingRow(int64_t count)
{
    return QStringLiteral("Starting to process ") + QString::number(count) + QStringLiteral(" entries");
}

QString FrequencyRow(int64_t position, double kHz, int64_t nearestKHz)
{
    return u'[' + QString::number(position) + QStringLiteral("] ") + FrequencyListRowText(kHz)
           + QStringLiteral(" kHz, nearest kHzFreq: ") + QString::number(nearestKHz);
}

QString FirstLinesRow(int64_t csvLines, int64_t fileLines)
{
    return QStringLiteral("The CSV holds the first ") + QString::number(csvLines) + QStringLiteral(" lines of ")
           + QString::number(fileLines);
}

SignalStrengthRun::StartCheck SignalStrengthRun::TakeGeometry(const RunSource& source)
{
    if (!source.fileOpen)
        return StartCheck::FileNotOpen;
    displayFreqWidth = source.shown.displayFreqWidth;
    displayWidth = source.shown.displayWidth;
    centerFrequency = source.shown.frequency;
    timestamps = source.timestamps;
    timestampsLength = source.timestampsLength;
    // A damaged file's width of 0 is no resolution, never a division by it.
    frequencyResolution = displayWidth > 0 ? displayFreqWidth / displayWidth : 0;
    // Catches zero, negative, NaN and infinite results alike.
    if (!(frequencyResolution > 0) || !std::isfinite(frequencyResolution))
        return StartCheck::InvalidResolution;
    // A negative line count becomes 0, which Load then sizes to an empty block.
    nLines = std::max<int64_t>(source.nLines, 0);
    return StartCheck::Ready;
}

std::optional<QStringList> SignalStrengthRun::Load(const std::vector<double>& listValues)
{
    std::vector<double> kept = FrequenciesInRange(listValues);
    const std::optional<size_t> cells = ResultCells(nLines, kept.size());
    if (!cells)
        return std::nullopt;
    // A refused or failed allocation returns before freqs, okToWrite or the counters change.
    try {
        dbMemoryBlock.assign(*cells, 0.0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    freqs = std::move(kept);
    // Every entry starts false; each Step sets its own one before the CSV reads it.
    okToWrite.assign(freqs.size(), false);
    QStringList rows;
    for (size_t i = 0; i < freqs.size(); ++i)
        rows << KeptFrequencyRow(int64_t(i) + 1, freqs[i]);
    numFreqs = int64_t(freqs.size());
    stateItemNum = 0;
    mainWindowkHz = 0;
    rows << StartingRow(numFreqs);
    return rows;
}

QString SignalStrengthRun::SetWidth(const QString& widthText)
{
    graphWidth = LocaleNumber(widthText);
    // Before a Ready TakeGeometry the resolution is 0: the width is still stored, but no bins are
    // made.
    if (!(frequencyResolution > 0))
        return kBinsNotDetermined;
    const WidthBins bins = MakeWidthBins(graphWidth, frequencyResolution);
    numGraphBins = bins.count;
    firstGraphBin = bins.window.first;
    lastGraphBin = bins.window.last;
    return bins.Label();
}

std::optional<QString> SignalStrengthRun::ProcessFrequency(double frequency, const QString& widthText,
                                                           QString* label)
{
    // dbBuf is empty when the tuned channel had no levels; the returned text becomes a list row,
    // and nullopt means the column was filled.
    if (!dbBuf)
        return QStringLiteral("No data for ") + DefaultNumberText(frequency) + QStringLiteral(" - not processing");
    graphFreq = frequency;
    // kHz to Hz: 7010.5 against a centre of 7000 gives 10500.
    freqOffset = (frequency - centerFrequency) * 1000;
    const int64_t width = ToInt64(displayWidth);
    const QString text = SetWidth(widthText);
    if (label)
        *label = text;
    BinWindow window = MakeBinWindow(graphWidth, frequencyResolution, width, frequency, centerFrequency);
    centerBin = window.centre;
    // Only the centre comes from MakeBinWindow; the first and last bins are the ones SetWidth just
    // made from the same width text.
    window.first = firstGraphBin;
    window.last = lastGraphBin;
    App::WriteDebugMessage(QStringLiteral("graphFreq %1 centerFrequency %2 freqOffset %3 centerBin %4 bins %5 to %6")
                               .arg(graphFreq).arg(centerFrequency).arg(freqOffset).arg(centerBin)
                               .arg(firstGraphBin).arg(lastGraphBin));
    // The start's line count holds, whatever the waterfall tuned since holds: lines past its
    // end read its end values, as the scan does for any line.
    const WaterfallLevels levels(**dbBuf, width, nLines);
    // Load sized the block numFreqs × nLines, and Step only calls this while stateItemNum <
    // numFreqs, so the column stays inside it.
    double* column = dbMemoryBlock.data() + size_t(stateItemNum) * size_t(nLines);
    LinePeakScan scan(levels, window);
    for (int64_t i = 0; i < nLines; ++i)
        column[i] = scan.Next();
    return std::nullopt;
}

void SignalStrengthRun::TakeChannel(const TunedChannel& channel)
{
    dbBuf = channel.dbBuf;
    displayFreqWidth = channel.displayFreqWidth;
    displayWidth = channel.displayWidth;
    centerFrequency = channel.frequency;
}

SignalStrengthRun::Tick SignalStrengthRun::Step(RunTuner& tuner, const QString& widthText, bool dropOutsidePassband)
{
    Tick tick;
    // With 3 frequencies, the steps at 0, 1 and 2 process them, and the fourth call reports
    // finished; the window then stops its timer and writes the file.
    if (int64_t(freqs.size()) - 1 < stateItemNum) {
        tick.finished = true;
        tick.rows << QStringLiteral("Finished processing");
        return tick;
    }
    const double f = freqs[size_t(stateItemNum)];
    // Rounds half up: 7049.5 becomes 7050, and 7049.4 becomes 7049.
    const int64_t k = ToInt64(std::floor(f + 0.5));
    QString row = FrequencyRow(stateItemNum + 1, f, k);
    if (k == mainWindowkHz) {
        row += QStringLiteral(" - Already tuned there");
    } else {
        // Every matching item tunes: of a channel and its "Ch 2" copy the later one stays.
        for (int64_t p = 0; p < tuner.ChannelItemCount(); ++p) {
            if (ToInt64(LocaleNumber(tuner.ChannelItemText(p))) != k)
                continue;
            tuner.SelectDisplayFrequency(p - 2);
            const TunedChannel shown = tuner.ShownChannel();
            TakeChannel(shown);
            row += QStringLiteral(" - Tuned to ") + DefaultNumberText(shown.frequency) + QStringLiteral(" kHz");
            mainWindowkHz = k;
            // Said once for a channel longer than the CSV, and once more for the first one
            // past what a waterfall shows, whose warning must still come.
            const bool pastCap = shown.fileLines > kMaxWaterfallLines;
            // For example, with nLines 1000, the first channel of 1200 lines is noted. A later one
            // past kMaxWaterfallLines is noted once more, and after that no channel is noted
            // again.
            if (shown.fileLines > nLines && (!longerChannelNoted || (pastCap && !pastCapNoted))) {
                longerChannelNoted = true;
                pastCapNoted = pastCapNoted || pastCap;
                tick.longerChannelLines = shown.fileLines;
            }
        }
    }
    tick.rows << row;
    if (tick.longerChannelLines > 0)
        tick.rows << FirstLinesRow(nLines, tick.longerChannelLines);
    // True when the channel was already tuned or an item matched in the loop; with no match,
    // mainWindowkHz keeps the earlier channel and differs from k.
    if (k == mainWindowkHz) {
        okToWrite[size_t(stateItemNum)] = true;
        if (const auto noData = ProcessFrequency(f, widthText, &tick.label))
            tick.rows << *noData;
    } else {
        okToWrite[size_t(stateItemNum)] = false;
        tick.rows << QString::number(k) + QStringLiteral(" kHz is not in the I/Q file passband");
    }
    // Without dropping, every column is written; an untuned one keeps the zeros Load filled it
    // with.
    if (!dropOutsidePassband)
        okToWrite[size_t(stateItemNum)] = true;
    ++stateItemNum;
    return tick;
}

// Built over the timestamps TakeGeometry copied, so it needs a Ready start first.
LineTimes SignalStrengthRun::Times() const { return LineTimes(*timestamps, timestampsLength); }
