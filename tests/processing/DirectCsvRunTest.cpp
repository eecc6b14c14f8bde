// A direct run's reading half: the rules that need no thread, and whole recordings read on the
// worker thread through the real signal library into a CSV file that the tests read back.
#include "RunFixture.h"

#include "platform/BinaryStream.h"
#include "platform/CalendarDate.h"
#include "processing/DirectCsvRun.h"
#include "processing/KarvelLibrary.h"
#include "recording/RecordingFileClass.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <sys/stat.h>

namespace {

// kDelta is the time one block covers: 4096 / 48000 ≈ 0.08533 s, so consecutive rows are about 85
// ms apart.
constexpr int64_t kFft = 4096;
constexpr uint32_t kRate = 48000;
constexpr double kCentre = 1000000;
constexpr int64_t kStart = 1700000000;
constexpr double kDelta = double(kFft) / kRate;

// The test format uses a comma separator, a date from the whole second (floor of the time) and
// levels with 12 significant digits. With that many digits the tests can compare level values
// exactly.
DirectCsvFormat TestFormat()
{
    DirectCsvFormat f;
    f.separator = QStringLiteral(",");
    f.dateText = [](double t) { return CalendarDate::FromUnix(int64_t(std::floor(t))).SQLDateTime(); };
    f.levelText = [](double level) { return QString::number(level, 'g', 12); };
    return f;
}

struct Row {
    QString date;
    double unix = 0;
    std::vector<double> levels;
};

// Treats the first line as the header. The text must end with a line end, which leaves an empty
// last piece that is skipped. Each data row is split at commas: field 0 is the date, field 1 the
// UNIX time, and the rest are levels in column order.
std::vector<Row> ReadRows(const QString& path, QString* header = nullptr)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "every line, the last included, ends with a line end";
    if (header)
        *header = lines.first();
    std::vector<Row> rows;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u',');
        Row row{fields[0], fields[1].toDouble(), {}};
        for (qsizetype k = 2; k < fields.size(); ++k)
            row.levels.push_back(fields[k].toDouble());
        rows.push_back(row);
    }
    return rows;
}

// Runs the recordings in order, each opened and planned as the window does and read on the
// run's worker thread.
struct DirectRun {
    // Members are initialised in declaration order, so the freqs member copies the parameter
    // before run moves it away. Declaring run above freqs would leave the member empty. The output
    // file is created here, once, for every recording read later.
    explicit DirectRun(const RunFixture& fixture, std::vector<double> freqs, double width = 500, int64_t fft = kFft,
                       const QString& name = "out.csv")
        : csv(fixture.Path(name)), freqs(freqs), width(width), fft(fft),
          run(KarvelLibrary::Shared(), fft, std::move(freqs), TestFormat())
    {
        EXPECT_EQ(run.CreateOutput(csv), DirectCsvRun::Output::Written);
    }
    // Opens and plans each recording with 0 ppm and no automatic rate. It blocks on the promise
    // until the end callback fires, then Waits for the worker to finish before the next Read may
    // Start again. The promise lives on this stack frame, which outlasts the run.
    DirectCsvRun::End Read(const QString& path)
    {
        auto rec = std::make_unique<RecordingFileClass>();
        rec->OpenFile(path);
        const DirectCsvPlan plan = PlanDirectCsvRecording(*rec, 0, 0, freqs, width, fft);
        std::promise<DirectCsvRun::End> ended;
        run.Start(std::move(rec), plan, [&](DirectCsvRun::End end) { ended.set_value(end); });
        const DirectCsvRun::End end = ended.get_future().get();
        run.Wait();
        return end;
    }
    // Commits the output and then reads back what was written.
    std::vector<Row> Finish(QString* header = nullptr)
    {
        EXPECT_TRUE(run.CommitOutput());
        return ReadRows(csv, header);
    }
    QString csv;
    std::vector<double> freqs;
    double width;
    int64_t fft;
    DirectCsvRun run;
};

// Builds a recording at the test rate and centre, by default with one tone 3 kHz above the centre
// at half scale. A file that continues an earlier one passes the earlier file's pair count as
// firstPair.
WavSpec Wav(int64_t start, uint64_t pairs, std::vector<Tone> tones = {{3000, 0.5}}, uint64_t firstPair = 0)
{
    WavSpec spec;
    spec.rate = kRate;
    spec.centreHz = kCentre;
    spec.startUnix = start;
    spec.pairs = pairs;
    spec.firstPair = firstPair;
    spec.tones = std::move(tones);
    return spec;
}

// Appends raw bytes after whatever the file already holds. An ASSERT failure here returns only
// from this helper.
void AppendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

} // namespace

// The expected limits are 500 Hz inside centre ± half the rate: 300000 ± 250000 gives
// 50500..549500 Hz. 50.5 and 549.5 kHz sit exactly on the limits and are written, while 50.25 and
// 549.75 kHz fall outside. Edges are offsets from the centre ± 250 Hz: 400.25 kHz is +100250,
// giving 100000..100500.
TEST(ProcessingDirectCsv, BandEdgesAndClockCorrectionFollowTheWorkedExamples)
{
    RecordingFileClass rec;
    rec.CenterFreq = 300000;
    rec.samples_per_sec = 500000;
    const DirectCsvPlan band =
        PlanDirectCsvRecording(rec, 0, 0, {50.5, 549.5, 50.25, 549.75, 400.25}, 500, 1048576);
    EXPECT_EQ(band.lowerLimit, 50500);
    EXPECT_EQ(band.upperLimit, 549500);
    EXPECT_EQ(band.okToWrite, (std::vector<bool>{true, true, false, false, true}));
    EXPECT_EQ(band.freqStart[4], 100000);
    EXPECT_EQ(band.freqEnd[4], 100500);
    EXPECT_EQ(band.freqStart[3], 249500); // outside the band, still with its edges
    EXPECT_EQ(band.freqEnd[3], 250000);

    struct Case {
        double ppm, autoRate, centre, rate, wantCentre, wantRate;
    };
    // 100 ppm divides the centre by 1.0001 and multiplies the rate by it (2000000 × 1.0001 =
    // 2000200). An automatic rate replaces the rate but still leaves the centre corrected. The
    // time step is fft / rate.
    for (const Case& c : {Case{0, 0, 1000000, 2000000, 1000000, 2000000},
                          Case{100, 0, 1000000, 2000000, 1000000 / 1.0001, 2000200},
                          Case{100, 1999000, 1000000, 2000000, 1000000 / 1.0001, 1999000}}) {
        RecordingFileClass r;
        r.CenterFreq = c.centre;
        r.samples_per_sec = c.rate;
        const DirectCsvPlan plan = PlanDirectCsvRecording(r, c.ppm, c.autoRate, {}, 50, 1048576);
        EXPECT_DOUBLE_EQ(plan.centreHz, c.wantCentre) << c.ppm << " ppm, automatic rate " << c.autoRate;
        EXPECT_DOUBLE_EQ(plan.rate, c.wantRate) << c.ppm << " ppm, automatic rate " << c.autoRate;
        EXPECT_DOUBLE_EQ(plan.timestampDelta, 1048576 / c.wantRate);
    }
}

TEST(ProcessingDirectCsv, OnlyARecordingWithAStreamReaderWidthAndRateIsReadable)
{
    RunFixture fixture;
    const QString path = fixture.WriteWav("a.wav", Wav(kStart, 100));
    struct Case {
        const char* what;
        int64_t bits;
        double rate;
        bool stream;
        bool reader;
        bool readable;
    };
    // Each case changes one condition from the first: only 16, 24 or 32 bits, a rate of at least
    // 1, an open stream and a reader name together make a recording readable.
    for (const Case& c : {Case{"16 bits", 16, 48000, true, true, true}, Case{"24 bits", 24, 48000, true, true, true},
                          Case{"32 bits", 32, 48000, true, true, true}, Case{"20 bits", 20, 48000, true, true, false},
                          Case{"rate below 1", 16, 0.5, true, true, false},
                          Case{"no stream", 16, 48000, false, true, false},
                          Case{"no reader", 16, 48000, true, false, false}}) {
        RecordingFileClass rec;
        rec.bits_per_sample = c.bits;
        rec.samples_per_sec = c.rate;
        if (c.stream)
            rec.ReadStream = BinaryStream::Open(path);
        if (c.reader)
            rec.readerName = QStringLiteral("OpenRfSpaceFile");
        EXPECT_EQ(PlanDirectCsvRecording(rec, 0, 0, {}, 50, kFft).readable, c.readable) << c.what;
    }
}

TEST(ProcessingDirectCsv, FrequencyListIsReadLineByLineFromARegularFileOnly)
{
    RunFixture fixture;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = fixture.Path(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // A blank line reads as 0, a line starting with a number keeps that number ("594 kHz" gives
    // 594), text with no number gives 0, and CRLF endings are accepted. An empty file gives an
    // empty list, unlike a missing file, which gives nullopt.
    EXPECT_EQ(ReadFrequencyList(write("a.txt", "1000\n\n999.5\n")), (std::vector<double>{1000, 0, 999.5}));
    EXPECT_EQ(ReadFrequencyList(write("b.txt", "1000\r\n594 kHz\r\nabc")), (std::vector<double>{1000, 594, 0}));
    EXPECT_EQ(ReadFrequencyList(write("c.txt", "")), std::vector<double>{});
    EXPECT_EQ(ReadFrequencyList(fixture.Path("missing.txt")), std::nullopt);
    const QString fifo = fixture.Path("pipe.txt");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(ReadFrequencyList(fifo), std::nullopt) << "a pipe would block the read for ever";
}

TEST(ProcessingDirectCsv, HeaderAndUnixTimeTexts)
{
    // Every column is quoted and frequencies get four decimals, with zero written as ".0000".
    // UnixTimeText rounds to the nearest second.
    EXPECT_EQ(DirectCsvHeader({9.5, 0, 12345.6}, QStringLiteral(";"), u'.'),
              QStringLiteral("\"UTC\";\"UNIX\";\"9.5000\";\".0000\";\"12345.6000\""));
    EXPECT_EQ(DirectCsvHeader({}, QStringLiteral(","), u'.'), QStringLiteral("\"UTC\",\"UNIX\""));
    EXPECT_EQ(UnixTimeText(1700000000.6), QStringLiteral("1700000001"));
    EXPECT_EQ(UnixTimeText(1700000000.4), QStringLiteral("1700000000"));
}

TEST(ProcessingDirectCsv, EachWholeBlockGivesOneRowWithItsTimeAndPeakLevels)
{
    RunFixture fixture;
    // Three whole blocks and a partial one, which the last recording leaves without a row.
    const QString a = fixture.WriteWav("a.wav", Wav(kStart, 3 * kFft + 100, {{3000, 0.5}}));
    // 1003 kHz carries the tone, 995 kHz only noise-free silence, 1030 kHz is outside the band.
    DirectRun direct(fixture, {1003, 995, 1030});
    // 3 × 4096 + 100 pairs make three whole blocks; the 100 leftover pairs give no row. Rows 1 and
    // 2 fall at +0.085 s and +0.171 s, so their UNIX column is rounded while their date is
    // floored.
    EXPECT_EQ(direct.Read(a), DirectCsvRun::End::Finished);
    QString header;
    const std::vector<Row> rows = direct.Finish(&header);
    EXPECT_EQ(header, QStringLiteral("\"UTC\",\"UNIX\",\"1003.0000\",\"995.0000\",\"1030.0000\""));
    ASSERT_EQ(rows.size(), 3u);
    for (size_t k = 0; k < rows.size(); ++k) {
        const double t = kStart + double(k) * kDelta;
        EXPECT_EQ(rows[k].unix, std::round(t));
        EXPECT_EQ(rows[k].date, CalendarDate::FromUnix(int64_t(std::floor(t))).SQLDateTime());
        ASSERT_EQ(rows[k].levels.size(), 3u);
        EXPECT_NEAR(rows[k].levels[0], -6, 1) << "a complex tone of half full scale";
        EXPECT_LT(rows[k].levels[1], -100);
        // -999 marks a frequency outside the band: at 48 kHz the band spans about 1000 ± 24 kHz,
        // so 1030 kHz is outside it.
        EXPECT_EQ(rows[k].levels[2], -999);
        EXPECT_EQ(rows[k].levels[0] * 128, std::round(rows[k].levels[0] * 128)) << "levels are dB x 128 steps";
    }
}

TEST(ProcessingDirectCsv, ACarriedPartialBlockIsCompletedOnlyByARecordingThatContinuesIt)
{
    // One second of pairs: 11 blocks and 2944 pairs to carry, the recording ending at kStart + 1.
    constexpr uint64_t kFirstPairs = kRate;
    // 48000 / 4096 gives 11 blocks (45056 pairs), leaving 2944 pairs to carry.
    constexpr uint64_t kBlocks = kFirstPairs / kFft;
    struct Case {
        const char* what;
        int64_t secondStart;
        bool twoPairs;
        bool emptyBetween;
        bool continues;
    };
    for (const Case& c : {Case{"same layout, no pause", kStart + 1, false, false, true},
                          Case{"an empty recording between", kStart + 1, false, true, true},
                          Case{"a pause of a few seconds", kStart + 4, false, false, false},
                          Case{"another sample layout", kStart + 1, true, false, false}}) {
        RunFixture fixture;
        // A stray byte after the pairs: the carry is whole pairs only.
        const QString a = fixture.WriteWav("a.wav", Wav(kStart, kFirstPairs));
        AppendBytes(a, QByteArray(1, '\x7f'));
        const QString b =
            c.twoPairs ? fixture.WriteLinrad("b.raw", kRate, kCentre, c.secondStart, 2 * kFft, {{3000, 0.5}}, {})
                       : fixture.WriteWav("b.wav", Wav(c.secondStart, 2 * kFft, {{3000, 0.5}}, kFirstPairs));
        DirectRun direct(fixture, {1003});
        EXPECT_EQ(direct.Read(a), DirectCsvRun::End::Finished);
        // 2944 pairs × 4 bytes = 11776 bytes; the stray byte is not among them.
        EXPECT_EQ(direct.run.CarriedBytes(), (kFirstPairs - kBlocks * kFft) * 4) << c.what;
        if (c.emptyBetween) {
            EXPECT_EQ(direct.Read(fixture.WriteWav("e.wav", Wav(kStart + 1, 0))), DirectCsvRun::End::Finished);
        }
        // b holds 8192 pairs. Continued, the 2944 carried pairs plus 8192 make 11136, so two whole
        // blocks at a's pace, with 2944 pairs left over. Not continued, b's own 8192 pairs make
        // two blocks from b's start. Either way b adds two rows.
        EXPECT_EQ(direct.Read(b), DirectCsvRun::End::Finished);
        const std::vector<Row> rows = direct.Finish();

        std::vector<double> want;
        for (uint64_t k = 0; k < kBlocks; ++k)
            want.push_back(kStart + double(k) * kDelta);
        if (c.continues)
            want.insert(want.end(), {kStart + kBlocks * kDelta, kStart + (kBlocks + 1) * kDelta});
        else
            want.insert(want.end(), {double(c.secondStart), c.secondStart + kDelta});
        ASSERT_EQ(rows.size(), want.size()) << c.what;
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].unix, std::round(want[k])) << c.what << ", row " << k;
            // A block put together from misaligned bytes would not show the steady tone.
            EXPECT_NEAR(rows[k].levels[0], -6, 1) << c.what << ", row " << k;
        }
    }
}

// Continuous files split mid-second carry the same whole-second start: the carried part still
// completes a block, and the rows are those of the recording unsplit, at 64K and 1M points. A
// pause of a few seconds lets the carried part go.
TEST(ProcessingDirectCsv, ARecordingSplitMidSecondKeepsItsCarry)
{
    constexpr uint32_t kFastRate = 2000000;
    struct Case {
        int64_t fft;
        int64_t pause; // whole seconds between the two header starts
        size_t rows;
    };
    // At 2 MHz, 1.5 blocks last 98304 / 2e6 ≈ 49 ms at 64K points and 1572864 / 2e6 ≈ 786 ms at 1M
    // points. Unpaused, the half block carried from a plus b's 2.5 blocks make three more rows,
    // four in all. With a pause the carry is dropped, leaving a's one row and b's two.
    for (const Case c : {Case{65536, 0, 4}, Case{1048576, 0, 4}, Case{65536, 3, 3}, Case{1048576, 4, 3}}) {
        SCOPED_TRACE(testing::Message() << c.fft << " points, pause " << c.pause);
        RunFixture fixture;
        WavSpec whole = Wav(kStart, 4 * uint64_t(c.fft));
        whole.rate = kFastRate;
        WavSpec a = whole;
        a.pairs = uint64_t(c.fft) * 3 / 2; // ends 49 ms or 786 ms into its start second
        WavSpec b = whole;
        b.pairs = whole.pairs - a.pairs;
        b.firstPair = a.pairs;
        b.startUnix = kStart + c.pause;

        DirectRun split(fixture, {1003}, 500, c.fft);
        EXPECT_EQ(split.Read(fixture.WriteWav("a.wav", a)), DirectCsvRun::End::Finished);
        EXPECT_EQ(split.Read(fixture.WriteWav("b.wav", b)), DirectCsvRun::End::Finished);
        const std::vector<Row> rows = split.Finish();
        ASSERT_EQ(rows.size(), c.rows);
        // With a pause only the row count is checked, since no unsplit recording has those times.
        if (c.pause != 0)
            continue;
        DirectRun unsplit(fixture, {1003}, 500, c.fft, "whole.csv");
        EXPECT_EQ(unsplit.Read(fixture.WriteWav("whole.wav", whole)), DirectCsvRun::End::Finished);
        const std::vector<Row> want = unsplit.Finish();
        ASSERT_EQ(rows.size(), want.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].unix, want[k].unix) << "row " << k;
            // Identical levels show that the block assembled from the carry equals the one read
            // unsplit.
            EXPECT_EQ(rows[k].levels, want[k].levels) << "row " << k;
        }
    }
}

TEST(ProcessingDirectCsv, ATwoPairRecordingIsReadInFramesFromItsFirstPair)
{
    RunFixture fixture;
    // The first pair carries a tone at +3 kHz and the second a tone at −5 kHz, both over 2 × kFft
    // frames.
    const QString path =
        fixture.WriteLinrad("two.raw", kRate, kCentre, kStart, 2 * kFft, {{3000, 0.5}}, {{-5000, 0.5}});
    DirectRun direct(fixture, {1003, 995});
    EXPECT_EQ(direct.Read(path), DirectCsvRun::End::Finished);
    const std::vector<Row> rows = direct.Finish();
    ASSERT_EQ(rows.size(), 2u) << "blocks of fftSize frames, not pairs";
    EXPECT_EQ(rows[1].unix, std::round(kStart + kDelta)) << "times at the recording's own pace";
    for (const Row& row : rows) {
        EXPECT_NEAR(row.levels[0], -6, 1) << "the first pair's tone, at its own offset";
        // 995 kHz is the second pair's tone, so a quiet level there shows that the second pair was
        // not mixed in.
        EXPECT_LT(row.levels[1], -100) << "the second pair is not read";
    }
}

TEST(ProcessingDirectCsv, AStopEndsTheRecordingAfterItsCurrentRow)
{
    RunFixture fixture;
    const QString path = fixture.WriteWav("long.wav", Wav(kStart, 40 * kFft));
    const QString csv = fixture.Path("out.csv");
    // The stop comes from another thread while the worker is in the middle of the second row.
    DirectCsvRun* running = nullptr;
    std::atomic<int> levels{0};
    std::thread stopper;
    DirectCsvFormat format = TestFormat();
    // With two frequencies per row, the third level text is the first level of the second row. The
    // stopper thread is started and joined inside the callback, so RequestStop has returned before
    // that row is finished.
    format.levelText = [&](double level) {
        if (++levels == 3)
            stopper = std::thread([&] { running->RequestStop(); });
        if (levels == 3)
            stopper.join();
        return QString::number(level);
    };
    DirectCsvRun run(KarvelLibrary::Shared(), kFft, {1003, 995}, format);
    // Set before Start so the callback never sees a null pointer.
    running = &run;
    ASSERT_EQ(run.CreateOutput(csv), DirectCsvRun::Output::Written);
    auto rec = std::make_unique<RecordingFileClass>();
    rec->OpenFile(path);
    const DirectCsvPlan plan = PlanDirectCsvRecording(*rec, 0, 0, {1003, 995}, 500, kFft);
    std::promise<DirectCsvRun::End> ended;
    run.Start(std::move(rec), plan, [&](DirectCsvRun::End end) { ended.set_value(end); });
    EXPECT_EQ(ended.get_future().get(), DirectCsvRun::End::Stopped);
    run.Wait();
    EXPECT_TRUE(run.CommitOutput());
    const std::vector<Row> rows = ReadRows(csv);
    ASSERT_EQ(rows.size(), 2u) << "the row under way is finished, no further one begun";
    // The run's own row count agrees with the file.
    EXPECT_EQ(run.Rows(), 2u);
    for (const Row& row : rows)
        EXPECT_EQ(row.levels.size(), 2u) << "every row is whole";
}

TEST(ProcessingDirectCsv, AFailedWriteEndsTheRunAndIsReported)
{
    RunFixture fixture;
    const QString path = fixture.WriteWav("a.wav", Wav(kStart, 20 * kFft));
    DirectCsvRun::End end{};
    uint64_t rows = 0;
    bool closed = true;
    {
        // The file may grow past its header and about one row, no further.
        FileSizeLimit limit(120);
        DirectRun direct(fixture, {1003, 995});
        end = direct.Read(path);
        rows = direct.run.Rows();
        closed = direct.run.CommitOutput();
    }
    EXPECT_EQ(end, DirectCsvRun::End::WriteFailed);
    // Fewer than the 20 rows the recording holds were written.
    EXPECT_LT(rows, 20u);
    EXPECT_FALSE(closed) << "the close reports the failed write too";
}

// The new CSV file grows beside an earlier one of its name, which stays byte for byte until
// the new one is whole and put in its place, and for good when it never is.
TEST(ProcessingDirectCsv, AnEarlierCsvFileStaysUntilTheNewOneIsWhole)
{
    // Dropped destroys the run without committing its output.
    enum class Ending { Committed, WriteFailed, Dropped };
    const Ending endings[] = {Ending::Committed, Ending::WriteFailed, Ending::Dropped};
    for (const Ending ending : endings) {
        SCOPED_TRACE(int(ending));
        RunFixture fixture;
        const QString path = fixture.WriteWav("a.wav", Wav(kStart, 20 * kFft));
        const QByteArray earlier = "an earlier run\n";
        const QString csv = fixture.Path("out.csv");
        {
            QFile file(csv);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        // Taken after the earlier file exists and before the run, hidden files included, so that
        // any file left beside out.csv shows up in the final comparison.
        const QStringList files = QDir(fixture.Path("")).entryList(QDir::Files | QDir::Hidden);
        const auto bytes = [&] {
            QFile file(csv);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        {
            // The size limit exists only for the failing case and ends together with the run's
            // scope.
            std::optional<FileSizeLimit> full;
            if (ending == Ending::WriteFailed)
                full.emplace(120); // the header and about one row
            DirectRun direct(fixture, {1003, 995});
            const DirectCsvRun::End end = direct.Read(path);
            EXPECT_EQ(end, ending == Ending::WriteFailed ? DirectCsvRun::End::WriteFailed : DirectCsvRun::End::Finished);
            // The new rows are not yet visible under the file's name.
            EXPECT_EQ(bytes(), earlier) << "while the run goes";
            if (ending != Ending::Dropped) {
                EXPECT_EQ(direct.run.CommitOutput(), ending == Ending::Committed);
            }
        }
        if (ending == Ending::Committed) {
            // 20 × kFft pairs give exactly 20 rows.
            EXPECT_EQ(ReadRows(csv).size(), 20u);
        } else {
            EXPECT_EQ(bytes(), earlier);
        }
        EXPECT_EQ(QDir(fixture.Path("")).entryList(QDir::Files | QDir::Hidden), files) << "nothing left beside it";
    }
}
