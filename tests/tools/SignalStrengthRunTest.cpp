/*
 * Tests SignalStrengthRun and WriteSignalStrengthCsv. A run is started with TakeGeometry on a
 * RunSource, which must report Ready, and is then given its frequency list with Load. Each Step
 * call takes a RunTuner, a width text and the drop flag, and returns a tick with rows, a label and
 * a finished flag. FakeTuner answers the Channels menu and the channel selection from in-memory
 * waterfalls. The CSV fixture fills the run's fields directly and compares the exact bytes
 * written.
 */
#include "platform/ByteOrder.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/SignalStrengthCsv.h"
#include "tools/SignalStrengthRun.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int64_t kWidth = 1024;
constexpr int64_t kLines = 3;

// A channel whose every value on line j is level(j) dB.
std::optional<SharedMemoryBlock> Levels(const std::vector<double>& perLine)
{
    MemoryBlock block(size_t(kWidth) * perLine.size() * 2);
    for (size_t j = 0; j < perLine.size(); ++j)
        for (int64_t i = 0; i < kWidth; ++i)
            byteorder::store<int16_t>(block.Data() + 2 * (j * kWidth + i), int16_t(perLine[j] * 128), true);
    return SharedMemoryBlock(block);
}

// Four bytes per time. The block is marked big-endian and the values are stored with the same
// flag, so the stored order matches the block's.
SharedMemoryBlock Times(const std::vector<uint32_t>& times)
{
    MemoryBlock block(times.size() * 4);
    block.LittleEndian = false;
    for (size_t i = 0; i < times.size(); ++i)
        byteorder::store<uint32_t>(block.Data() + 4 * i, times[i], false);
    return SharedMemoryBlock(block);
}

// The main window's Channels menu and channel selection, as a run's ticks see them. Like the
// main window, it loads a channel's waterfall anew when it shows it and gives the waterfall of
// the channel shown before back.
class FakeTuner : public RunTuner {
public:
    // A channel whose levels are nullopt has no waterfall, and ShownChannel then reports none.
    struct Channel {
        QString caption;
        double kHz;
        std::optional<SharedMemoryBlock> levels;
    };
    // One load slot per channel, all empty until that channel is selected.
    explicit FakeTuner(std::vector<Channel> channels) : channels_(std::move(channels)), loaded_(channels_.size()) {}

    // Menu positions 0 and 1 are the Previous and Next items, so channel p sits at position p + 2.
    int64_t ChannelItemCount() override { return int64_t(channels_.size()) + 2; }
    QString ChannelItemText(int64_t p) override
    {
        return p == 0 ? "Previous Channel" : p == 1 ? "Next Channel" : channels_[size_t(p - 2)].caption;
    }
    // Takes a channel index, not a menu position. Showing another channel empties the previous
    // channel's slot. Selecting the shown channel again keeps its slot and loads a new copy into
    // it. Every call is logged in selected.
    void SelectDisplayFrequency(int64_t index) override
    {
        if (shown >= 0 && shown != index)
            loaded_[size_t(shown)].reset();
        shown = index;
        const auto& file = channels_[size_t(index)].levels;
        loaded_[size_t(index)] = file ? std::optional(SharedMemoryBlock(**file)) : std::nullopt;
        selected.push_back(index);
    }
    TunedChannel ShownChannel() override
    {
        // Requires an earlier selection: with shown at -1 the index is out of range.
        return {kFreqWidth, double(kWidth), channels_[size_t(shown)].kHz, loaded_[size_t(shown)]};
    }

    static constexpr double kFreqWidth = 1000;
    int64_t shown = -1;
    std::vector<int64_t> selected;

private:
    std::vector<Channel> channels_;
    std::vector<std::optional<SharedMemoryBlock>> loaded_;
};

class SignalStrength : public ::testing::Test {
protected:
    // Fixes the default locale so the numbers in the rows format the same everywhere, and restores
    // C afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // A run started on a 1000 Hz channel of 1024 values with kLines lines.
    void Start(const std::vector<double>& list)
    {
        RunSource source;
        source.fileOpen = true;
        source.shown = {FakeTuner::kFreqWidth, double(kWidth), 530, std::nullopt};
        source.timestamps = Times({1700000000, 1700000001, 1700000002});
        source.timestampsLength = 3;
        source.nLines = kLines;
        // Load is only valid after TakeGeometry reports Ready. value() throws if Load refuses the
        // list, and rows is replaced by Load's rows.
        ASSERT_EQ(run.TakeGeometry(source), SignalStrengthRun::StartCheck::Ready);
        rows = run.Load(list).value();
    }
    // Ticks until the run asks for its CSV.
    void RunToEnd(RunTuner& tuner, bool drop = false, const QString& width = "4")
    {
        // Appends each tick's rows and keeps the last non-empty label. A run still unfinished
        // after 100 ticks fails the test.
        for (int guard = 0; guard < 100; ++guard) {
            const SignalStrengthRun::Tick tick = run.Step(tuner, width, drop);
            rows << tick.rows;
            if (!tick.label.isEmpty())
                label = tick.label;
            if (tick.finished)
                return;
        }
        FAIL() << "the run never finished";
    }
    std::vector<double> Column(int64_t k) const
    {
        std::vector<double> out;
        // The cells of frequency k, one per line.
        for (int64_t j = 0; j < run.nLines; ++j)
            out.push_back(run.Cell(k, j));
        return out;
    }

    SignalStrengthRun run;
    QStringList rows;
    QString label;
};

TEST_F(SignalStrength, TheStartRefusesNoOpenFileAndNoResolution)
{
    RunSource source;
    // An unopened file is reported before the widths are looked at. Either width at 0 gives
    // InvalidResolution. Ready sets the resolution to 200 Hz / 1024 values.
    EXPECT_EQ(run.TakeGeometry(source), SignalStrengthRun::StartCheck::FileNotOpen);
    source.fileOpen = true;
    // A damaged "TIMESTAMP.DAT" leaves both widths at 0: 0 / 0 is no resolution.
    EXPECT_EQ(run.TakeGeometry(source), SignalStrengthRun::StartCheck::InvalidResolution);
    source.shown.displayFreqWidth = 200;
    EXPECT_EQ(run.TakeGeometry(source), SignalStrengthRun::StartCheck::InvalidResolution);
    source.shown.displayWidth = 1024;
    EXPECT_EQ(run.TakeGeometry(source), SignalStrengthRun::StartCheck::Ready);
    EXPECT_DOUBLE_EQ(run.frequencyResolution, 200.0 / 1024);
}

TEST_F(SignalStrength, TheStartListsTheKeptFrequenciesAndZeroesTheTable)
{
    // 100, 30000 and 0 are dropped while 100.0001 and 29999.9999 are kept. Kept entries are listed
    // with six decimals, so 531.1234567 shows as 531.123457. The table holds 3 frequencies ×
    // kLines zeros.
    Start({100, 100.0001, 29999.9999, 30000, 0, 531.1234567});
    EXPECT_EQ(rows, (QStringList{"[1]  100.000100", "[2]  29999.999900", "[3]  531.123457",
                                 "Starting to process 3 entries"}));
    EXPECT_EQ(run.freqs, (std::vector<double>{100.0001, 29999.9999, 531.1234567}));
    EXPECT_EQ(run.okToWrite, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(run.dbMemoryBlock, std::vector<double>(3 * kLines, 0.0));
    Start({});
    EXPECT_EQ(rows, QStringList{"Starting to process 0 entries"});
}

TEST_F(SignalStrength, AResultTooLargeForMemoryIsRefusedAndTheRunKeepsItsList)
{
    Start({530});
    // Both line counts make the table too large. The refused Load leaves the copy's one frequency
    // and its kLines cells as they were.
    for (const int64_t lines : {INT64_MAX / 2, int64_t(1) << 40}) {
        SignalStrengthRun next = run;
        next.nLines = lines;
        EXPECT_FALSE(next.Load({530, 540}));
        EXPECT_EQ(next.freqs, std::vector<double>{530});
        EXPECT_EQ(next.dbMemoryBlock.size(), size_t(kLines));
    }
}

TEST_F(SignalStrength, TheWorkedExampleTunesMeasuresAndFinishes)
{
    // Trace: 529.6 and 530.3 both round to 530, so only the first selects channel 0. 540 selects
    // channel 1, and the final 530 selects channel 0 again. Width 4 Hz at 1000/1024 Hz per value
    // is 4.096 values, labelled as bins -2 to 2.
    FakeTuner tuner({{"530 kHz", 530, Levels({-60.5, -61, -62})}, {"540 kHz", 540, Levels({-70, -71, -72})}});
    Start({529.6, 530.3, 540, 530});
    rows.clear();
    RunToEnd(tuner);
    EXPECT_EQ(rows, (QStringList{"[1] 529.6000 kHz, nearest kHzFreq: 530 - Tuned to 530 kHz",
                                 "[2] 530.3000 kHz, nearest kHzFreq: 530 - Already tuned there",
                                 "[3] 540.0000 kHz, nearest kHzFreq: 540 - Tuned to 540 kHz",
                                 "[4] 530.0000 kHz, nearest kHzFreq: 530 - Tuned to 530 kHz", "Finished processing"}));
    EXPECT_EQ(tuner.selected, (std::vector<int64_t>{0, 1, 0}));
    EXPECT_EQ(run.okToWrite, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Column(1), (std::vector<double>{-60.5, -61, -62}));
    EXPECT_EQ(Column(2), (std::vector<double>{-70, -71, -72}));
    EXPECT_EQ(label, "Hz, bins -2 to 2");
    EXPECT_EQ(run.stateItemNum, 4);
}

TEST_F(SignalStrength, AChannelAndItsCh2CopyAreBothTunedAndTheLaterIsMeasured)
{
    // Both channels match 1000 kHz and both are tuned in turn. The cells come from the later, "Ch
    // 2" channel.
    FakeTuner tuner({{"1000 kHz", 1000, Levels({-50, -50, -50})}, {"1000 kHz Ch 2", 1000, Levels({-40, -41, -42})}});
    Start({1000});
    rows.clear();
    RunToEnd(tuner);
    EXPECT_EQ(rows.front(), "[1] 1000.0000 kHz, nearest kHzFreq: 1000 - Tuned to 1000 kHz - Tuned to 1000 kHz");
    EXPECT_EQ(tuner.shown, 1);
    EXPECT_EQ(Column(0), (std::vector<double>{-40, -41, -42}));
}

TEST_F(SignalStrength, AFrequencyWithoutAChannelKeepsTheLastTuning)
{
    // 534.5 rounds to 535, which has no channel. With drop its column is marked not to write;
    // without it, the column stays written but zero. The tuning from entry 1 stays, so 530.2 is
    // "Already tuned".
    for (const bool drop : {false, true}) {
        FakeTuner tuner({{"530 kHz", 530, Levels({-60, -60, -60})}, {"540 kHz", 540, Levels({-70, -70, -70})}});
        Start({530, 534.5, 530.2});
        rows.clear();
        RunToEnd(tuner, drop);
        EXPECT_EQ(rows, (QStringList{"[1] 530.0000 kHz, nearest kHzFreq: 530 - Tuned to 530 kHz",
                                     "[2] 534.5000 kHz, nearest kHzFreq: 535",
                                     "535 kHz is not in the I/Q file passband",
                                     "[3] 530.2000 kHz, nearest kHzFreq: 530 - Already tuned there",
                                     "Finished processing"}));
        EXPECT_EQ(run.okToWrite, (std::vector<bool>{true, !drop, true}));
        EXPECT_EQ(Column(1), (std::vector<double>{0, 0, 0}));
        EXPECT_EQ(Column(2), (std::vector<double>{-60, -60, -60}));
    }
}

TEST_F(SignalStrength, AlreadyTunedMeasuresTheRunsOwnWaterfallAfterTheMainWindowMovedOn)
{
    FakeTuner tuner({{"530 kHz", 530, Levels({-60, -61, -62})}, {"540 kHz", 540, Levels({-70, -70, -70})}});
    Start({530, 530.3});
    // The first step tunes channel 0. Selecting channel 1 then empties channel 0's slot, yet the
    // next, already-tuned step still reads 530's levels.
    run.Step(tuner, "4", false);
    // The user steps the main window on, which gives 530's waterfall back.
    tuner.SelectDisplayFrequency(1);
    run.Step(tuner, "4", false);
    EXPECT_EQ(Column(1), (std::vector<double>{-60, -61, -62}));
}

TEST_F(SignalStrength, AWaterfallShorterThanTheStartsLinesRepeatsItsEndValues)
{
    // Two loaded lines for the start's three; 5000 Hz spans more than two lines of values.
    for (const auto& [width, expected] : {std::pair<QString, std::vector<double>>{"4", {-50, -60, -60}},
                                          {"5000", {-50, -50, -50}}}) {
        FakeTuner tuner({{"530 kHz", 530, Levels({-50, -60})}});
        Start({530});
        RunToEnd(tuner, false, width);
        EXPECT_EQ(Column(0), expected) << width.toStdString();
    }
}

TEST_F(SignalStrength, RoundingAndFractionalChannelsPickTheWholeKHz)
{
    FakeTuner tuner({{"531 kHz", 531, Levels({-1, -1, -1})}, {"999.5 kHz", 999.5, Levels({-2, -2, -2})}});
    // drop is on, so each frequency without a channel is marked false. Only the two reachable
    // channels are ever selected.
    Start({530.5, 530.4999, 999.4, 999.5});
    rows.clear();
    RunToEnd(tuner, true);
    // 530.5 rounds up to 531; 999.4 reaches the 999.5 kHz channel, read as 999; 999.5 does not.
    EXPECT_EQ(run.okToWrite, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(tuner.selected, (std::vector<int64_t>{0, 1}));
    EXPECT_TRUE(rows.contains("530 kHz is not in the I/Q file passband"));
    EXPECT_TRUE(rows.contains("1000 kHz is not in the I/Q file passband"));
}

TEST_F(SignalStrength, TheWidthGivesTheBinWindowAndItsLabel)
{
    // Before a run has a geometry the label carries no bins.
    EXPECT_EQ(run.SetWidth("4"), "Hz, Bins not yet determined");
    FakeTuner tuner({{"530 kHz", 530, Levels({-60, -60, -60})}});
    Start({530, 530, 530});
    struct Case {
        QString width, label;
        double cell;
    };
    // At 1000 Hz over 1024 values: 4 Hz is 4.096 values, -2 Hz is -2.048.
    const Case cases[] = {{"4", "Hz, bins -2 to 2", -60}, {"0", "Hz, bins 0 to 0", -60}, {"-2", "Hz, bins 1 to -1", -999}};
    for (const Case& c : cases) {
        const SignalStrengthRun::Tick tick = run.Step(tuner, c.width, false);
        EXPECT_EQ(tick.label, c.label);
        EXPECT_EQ(run.Cell(run.stateItemNum - 1, 0), c.cell) << c.width.toStdString();
    }
    EXPECT_EQ(run.numGraphBins, -2);
}

TEST_F(SignalStrength, AChannelWithoutDataIsReportedAndLeftAtZero)
{
    // A tuned channel without data is still marked to write, but its cells keep their zeros.
    FakeTuner tuner({{"530 kHz", 530, std::nullopt}});
    Start({529.6});
    rows.clear();
    RunToEnd(tuner);
    EXPECT_EQ(rows, (QStringList{"[1] 529.6000 kHz, nearest kHzFreq: 530 - Tuned to 530 kHz",
                                 "No data for 529.6 - not processing", "Finished processing"}));
    EXPECT_EQ(run.okToWrite, std::vector<bool>{true});
    EXPECT_EQ(Column(0), (std::vector<double>{0, 0, 0}));
}

// ---- The signal-strength CSV -------------------------------------------------------------

class SignalStrengthCsv : public SignalStrength {
protected:
    // 530, 535 and 540.5 kHz with 535 left out; two lines at 0 and 1 s.
    void Example()
    {
        run.freqs = {530, 535, 540.5};
        run.okToWrite = {true, false, true};
        run.numFreqs = 3;
        run.nLines = 2;
        run.dbMemoryBlock = {-60.5, -60.25, 1, 2, -72, -71};
        run.timestamps = Times({0, 1});
        run.timestampsLength = 2;
    }
    QByteArray Written(const QString& separator)
    {
        // Returns the written bytes, or an empty array if the file cannot be read back.
        const QString path = dir.filePath("out.csv");
        EXPECT_TRUE(WriteSignalStrengthCsv(path, run, separator));
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(SignalStrengthCsv, WritesTheExampleByteForByte)
{
    Example();
    // The header quotes each written frequency with four decimals. Line times print as UTC dates.
    // The separator goes in as given, so "" runs fields together.
    EXPECT_EQ(Written(","), QByteArray("\"Timestamp\",\"530.0000\",\"540.5000\"\n"
                                       "1970-01-01 00:00:00,-60.5,-72\n"
                                       "1970-01-01 00:00:01,-60.25,-71\n"));
    EXPECT_EQ(Written(""), QByteArray("\"Timestamp\"\"530.0000\"\"540.5000\"\n"
                                      "1970-01-01 00:00:00-60.5-72\n"
                                      "1970-01-01 00:00:01-60.25-71\n"));
    EXPECT_EQ(Written("; ").split('\n')[1], QByteArray("1970-01-01 00:00:00; -60.5; -72"));
}

TEST_F(SignalStrengthCsv, EdgeTablesWriteWhatTheyHold)
{
    Example();
    run.okToWrite = {false, false, false};
    // With no column to write, each line is its date alone. Lines past timestampsLength get an
    // empty date, and nLines 0 leaves only the header.
    EXPECT_EQ(Written(","), QByteArray("\"Timestamp\"\n1970-01-01 00:00:00\n1970-01-01 00:00:01\n"));
    // A line past the line times gets an empty date.
    Example();
    run.timestampsLength = 1;
    EXPECT_EQ(Written(",").split('\n')[2], QByteArray(",-60.25,-71"));
    run.nLines = 0;
    EXPECT_EQ(Written(","), QByteArray("\"Timestamp\",\"530.0000\",\"540.5000\"\n"));
}

TEST_F(SignalStrengthCsv, ACsvThatCannotBeWrittenLeavesTheOldFile)
{
    Example();
    const QString path = dir.filePath("old.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Fails because old.csv is a file, not a directory.
    EXPECT_FALSE(WriteSignalStrengthCsv(path + "/x.csv", run, ","));
    // A full disk: the table is all in the write buffer until the last flush.
    QString reason;
    {
        // Limits the files written in this block to 20 bytes, less than the CSV's header alone.
        // The write fails with the reported reason, and the old contents stay.
        const FileSizeLimit full(20);
        EXPECT_FALSE(WriteSignalStrengthCsv(path, run, ",", &reason));
    }
    EXPECT_EQ(reason, "File too large");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

} // namespace
