// The processing thread over recordings written by the tests, through a real container and
// the real signal library.
#include "RecordingFixtures.h"
#include "RunFixture.h"

#include "platform/Exceptions.h"
#include "processing/CarryRule.h"
#include "processing/RunPlan.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FreeSpaceScope.h"
#include "tests/support/WriterElsewhere.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint64_t kFft = 4096;
constexpr int64_t kStart = 1700000000;
constexpr int64_t kWidth = 200; // 2000 Hz over 200 values: 10 Hz a value, centre at 100

// Line times as the run forms them: the start, then one interval more per line.
std::vector<uint32_t> ExpectedTimes(double start, double delta, int64_t lines, bool floorEach = false)
{
    std::vector<uint32_t> out;
    double t = start;
    for (int64_t k = 0; k < lines; ++k, t += delta)
        out.push_back(uint32_t(floorEach ? std::floor(t) : std::trunc(t)));
    return out;
}

bool HasGapValue(const int16_t* line, int64_t width)
{
    for (int64_t i = 0; i < width; ++i) {
        if (line[i] == -32767)
            return true;
    }
    return false;
}

bool AllGapValues(const int16_t* line, int64_t width)
{
    for (int64_t i = 0; i < width; ++i) {
        if (line[i] != -32767)
            return false;
    }
    return true;
}

template <typename E>
bool ErrorIs(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

struct CountCase {
    int64_t speedup;
    int64_t divide;
    int64_t lines;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << "speed-up " << c.speedup << ", divisor " << c.divide << ": " << c.lines << " lines";
}

class LineCounts : public ::testing::TestWithParam<CountCase> {};

// 10.6 blocks of samples: the header promises trunc(10 x speed-up / divisor) lines, and each
// pass uses one run in `divide` of fftSize / speed-up pairs. The passes read every run the data
// holds: one more than the header's lines, or more where a speed-up fits more runs in the last
// part block.
TEST_P(LineCounts, FollowSpeedUpAndDivisor)
{
    const CountCase c = GetParam();
    RunFixture fx;
    WavSpec wav;
    wav.rate = 8000;
    wav.pairs = 10 * kFft + 2458;
    wav.tones = {{300, 0.5}};
    RunSpec spec;
    spec.speedup = c.speedup;
    spec.divide = c.divide;
    spec.recordings = {fx.WriteWav("r.wav", wav)};
    RunFlags flags;
    const RunResult r = RunProcessing(fx, spec, flags);

    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.headerFreqWidth, 2000u);
    EXPECT_EQ(r.headerDisplayWidth, uint32_t(kWidth));
    const double delta = double(kFft) / wav.rate / double(c.speedup) * double(c.divide);
    EXPECT_EQ(r.times, ExpectedTimes(kStart, delta, c.lines));
    ASSERT_EQ(r.Lines(0), c.lines * kWidth);
    EXPECT_EQ(r.currentTotalLine, uint64_t(c.lines));
    // The pass counter ends one past the header's lines, however many passes the data took.
    EXPECT_EQ(r.currentLine, uint64_t(10 * c.speedup / c.divide) + 1);
    for (int64_t k = 0; k < c.lines; ++k)
        EXPECT_EQ(Peak(r.Line(0, k, kWidth), kWidth).first, 130) << "line " << k;
}

INSTANTIATE_TEST_SUITE_P(Processing, LineCounts,
                         ::testing::Values(CountCase{1, 1, 10}, CountCase{2, 1, 21}, CountCase{1, 2, 5},
                                           CountCase{4, 2, 21}, CountCase{2, 4, 5}, CountCase{8, 8, 10},
                                           CountCase{4, 1, 42}, CountCase{64, 1, 678}),
                         [](const auto& info) {
                             return "SpeedUp" + std::to_string(info.param.speedup) + "Divisor"
                                 + std::to_string(info.param.divide);
                         });

// Tones land in their channels at the offset from the channel's centre, at their level; the
// sample-clock correction moves both the centre and the rate.
TEST(Processing, ChannelsShowTheirTonesWherePpmPutsThem)
{
    struct Case {
        double ppm;
        int64_t upperIndex;
        int64_t lowerIndex;
    };
    for (const Case c : {Case{0, 130, 50}, Case{100, 120, 40}}) {
        RunFixture fx;
        WavSpec wav;
        wav.pairs = 3 * kFft;
        wav.tones = {{10300, 0.5}, {-10500, 0.25}};
        RunSpec spec;
        spec.channelsKHz = {990, 1000, 1010};
        spec.settings.ppm = c.ppm;
        spec.recordings = {fx.WriteWav("r.wav", wav)};
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        ASSERT_EQ(r.times.size(), 3u);
        for (int64_t k = 0; k < 3; ++k) {
            const auto low = Peak(r.Line(0, k, kWidth), kWidth);
            const auto mid = Peak(r.Line(1, k, kWidth), kWidth);
            const auto high = Peak(r.Line(2, k, kWidth), kWidth);
            EXPECT_NEAR(double(high.first), double(c.upperIndex), 1) << "ppm " << c.ppm;
            EXPECT_NEAR(high.second, -6.02, 1.5);
            EXPECT_NEAR(double(low.first), double(c.lowerIndex), 1) << "ppm " << c.ppm;
            EXPECT_NEAR(low.second, -12.04, 1.5);
            EXPECT_LT(mid.second, -60);
        }
    }
}

// Between two recordings the run writes gap lines for the whole line intervals of the pause,
// timed from the end of the first. A short run left by the first completes the second's first
// line only when the second starts within a second and a block of the first one's end;
// otherwise it is let go and the second starts on a block of its own. Either way the second's
// first line carries its own start time.
TEST(Processing, GapLinesFillThePauseBetweenRecordings)
{
    struct Case {
        double pause;     // second start - first start, seconds
        int64_t gapLines;
        int64_t secondLines;
    };
    // The first recording's samples end at +5.376 s (10.5 blocks of 0.512 s); its lines at +5.12.
    const double delta = double(kFft) / 8000;
    for (const Case c : {Case{20, 29, 10}, Case{8, 5, 10}, Case{6, 1, 11}, Case{5, 0, 11}, Case{2, 0, 10}}) {
        RunFixture fx;
        WavSpec a;
        a.rate = 8000;
        a.pairs = 10 * kFft + kFft / 2;
        a.tones = {{300, 0.5}};
        WavSpec b = a;
        b.startUnix = kStart + int64_t(c.pause);
        b.firstPair = a.pairs; // the tone runs on where the first recording left it
        RunSpec spec;
        spec.channelsKHz = {1000, 1000.5};
        spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b)};
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.error);

        std::vector<uint32_t> expected = ExpectedTimes(kStart, delta, 10);
        const std::vector<uint32_t> gaps = ExpectedTimes(kStart + 10 * delta, delta, c.gapLines, true);
        expected.insert(expected.end(), gaps.begin(), gaps.end());
        // An overlapping second recording still takes its times from its own start.
        const std::vector<uint32_t> second = ExpectedTimes(double(b.startUnix), delta, c.secondLines);
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(r.times, expected) << "pause " << c.pause;

        const int64_t lines = 10 + c.gapLines + c.secondLines;
        for (size_t ch = 0; ch < 2; ++ch) {
            ASSERT_EQ(r.Lines(ch), lines * kWidth);
            for (int64_t k = 0; k < lines; ++k) {
                const bool gap = k >= 10 && k < 10 + c.gapLines;
                if (gap)
                    EXPECT_TRUE(AllGapValues(r.Line(ch, k, kWidth), kWidth)) << "line " << k;
                else
                    EXPECT_FALSE(HasGapValue(r.Line(ch, k, kWidth), kWidth)) << "line " << k;
            }
        }
        EXPECT_EQ(Peak(r.Line(0, 10 + c.gapLines, kWidth), kWidth).first, 130);
    }
}

// The carry's rule on its own: same sample layout, and a start within a second (the start
// times' resolution) and one block of the end.
TEST(Processing, ACarryCompletesABlockOnlyAcrossOneStream)
{
    const SampleLayout pair16{4, 1};
    struct Case {
        SampleLayout next;
        double nextStart;
        double block;
        bool carries;
    };
    // Values exact in binary, so both edges are met exactly.
    const double end = 1700000005.25;
    const double block = 0.5;
    const double reach = 1 + block;
    const double beyond = reach + 1.0 / 128;
    const Case cases[] = {
        {pair16, end, block, true},
        {pair16, end + reach, block, true},
        {pair16, end + beyond, block, false},
        {pair16, end - reach, block, true},
        {pair16, end - beyond, block, false},
        {pair16, end + 3, block, false},
        {{6, 1}, end, block, false},
        {{4, 2}, end, block, false},
        {pair16, end, 0, false},
        {pair16, end, std::nan(""), false},
        {pair16, std::nan(""), block, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CarryCompletesBlock(pair16, end, c.next, c.nextStart, c.block), c.carries)
            << "start " << c.nextStart - end << " block " << c.block << " layout " << c.next.bytesPerPair << "x"
            << c.next.pairsPerFrame;
    }
}

// Whether a run makes a waterfall line of samples, as its plan tells before anything is
// created, is what the line loop does: a line takes `divisor` runs of fftSize / speed-up pairs,
// fewer by a short run carried in from a recording it continues; a short recording after
// another short one keeps only its own pairs, and gap lines alone are no line. A header whose
// data length runs past the file is planned from the file's bytes, so its short run carries
// on as any other's.
TEST(Processing, ThePlanTellsWhetherTheRunMakesALine)
{
    struct Part {
        uint64_t pairs = 0;
        int64_t start = 0; // seconds after kStart
        uint32_t rate = 48000;
        bool twoPairs = false;
        bool lengthPastEnd = false;
    };
    struct Case {
        const char* what;
        int64_t speedup;
        int64_t divide;
        std::vector<Part> parts;
        bool line;
    };
    const Case cases[] = {
        {"a block less a pair", 1, 1, {{4095}}, false},
        {"a block", 1, 1, {{4096}}, true},
        {"a run less a pair at speed-up 3", 3, 1, {{1364}}, false},
        {"a run at speed-up 3", 3, 1, {{1365}}, true},
        {"two blocks less a pair at divisor 2", 1, 2, {{8191}}, false},
        {"two blocks at divisor 2", 1, 2, {{8192}}, true},
        {"two runs less a pair at speed-up 4, divisor 2", 4, 2, {{2047}}, false},
        {"two runs at speed-up 4, divisor 2", 4, 2, {{2048}}, true},
        {"two pairs a frame, a block less a frame", 1, 1, {{.pairs = 4095, .twoPairs = true}}, false},
        {"two pairs a frame, a block", 1, 1, {{.pairs = 4096, .twoPairs = true}}, true},
        {"a short run completed by the next", 1, 1, {{3000}, {1096}}, true},
        {"a short run a pair short of it", 1, 1, {{3000}, {1095}}, false},
        {"across a recording the run leaves out", 1, 1, {{3000}, {.pairs = 4096, .rate = 0}, {1096}}, true},
        {"after a pause: gap lines only", 1, 1, {{3000}, {.pairs = 4000, .start = 10}}, false},
        {"three short ones", 1, 1, {{2000}, {2000}, {2000}}, false},
        {"carried at divisor 2", 1, 2, {{7096}, {2192}}, true},
        {"carried at divisor 2, a pair short", 1, 2, {{7096}, {2191}}, false},
        {"carried at speed-up 2, divisor 4", 2, 4, {{7144}, {4192}}, true},
        {"carried at speed-up 2, divisor 4, a pair short", 2, 4, {{7144}, {4191}}, false},
        {"carried from a header whose length runs past the file", 1, 1,
         {{.pairs = 3000, .lengthPastEnd = true}, {1096}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture fx;
        RunSpec spec;
        spec.speedup = c.speedup;
        spec.divide = c.divide;
        for (const Part& p : c.parts) {
            const QString name = QStringLiteral("r%1.wav").arg(spec.recordings.size());
            if (p.twoPairs) {
                spec.recordings << fx.WriteLinrad(name, p.rate, 1e6, kStart + p.start, p.pairs, {}, {});
                continue;
            }
            WavSpec wav;
            wav.rate = p.rate;
            wav.startUnix = kStart + p.start;
            wav.pairs = p.pairs;
            spec.recordings << fx.WriteWav(name, wav);
            if (p.lengthPastEnd) {
                QFile f(spec.recordings.last());
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.seek(40);
                f.write(QByteArray(4, '\xff'));
            }
        }
        EXPECT_EQ(PlanRun(spec.recordings, spec.settings, kFft, c.speedup, c.divide).makesALine, c.line);

        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.error);
        int64_t dataLines = 0;
        for (int64_t k = 0; k * kWidth < r.Lines(0); ++k)
            dataLines += AllGapValues(r.Line(0, k, kWidth), kWidth) ? 0 : 1;
        EXPECT_EQ(dataLines > 0, c.line);
    }
}

// A recorder's continuous files split mid-second both carry that second as their start, up to
// a second from where the stream joins: the short run left by the first still completes the
// second's first block, so the lines are those of the recording unsplit. A pause of a few
// seconds is another stream: the short run is let go.
TEST(Processing, ARecordingSplitMidSecondKeepsItsCarry)
{
    constexpr uint32_t kRate = 2000000;
    struct Case {
        uint64_t fft;
        int64_t pause; // whole seconds between the two header starts
        int64_t dataLines;
    };
    for (const Case c : {Case{65536, 0, 4}, Case{1048576, 0, 4}, Case{65536, 3, 3}, Case{1048576, 4, 3}}) {
        SCOPED_TRACE(testing::Message() << c.fft << " points, pause " << c.pause);
        RunFixture fx;
        WavSpec whole;
        whole.rate = kRate;
        whole.pairs = 4 * c.fft;
        whole.tones = {{300, 0.5}};
        WavSpec a = whole;
        a.pairs = c.fft * 3 / 2; // ends 49 ms or 786 ms into its start second
        WavSpec b = whole;
        b.pairs = whole.pairs - a.pairs;
        b.firstPair = a.pairs;
        b.startUnix = kStart + c.pause;
        RunSpec spec;
        spec.fftSize = c.fft;
        spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b)};
        RunFlags flags;
        const RunResult split = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(split.done);
        EXPECT_FALSE(split.error);
        std::vector<int16_t> data;
        for (int64_t k = 0; k < int64_t(split.times.size()); ++k) {
            if (!AllGapValues(split.Line(0, k, kWidth), kWidth))
                data.insert(data.end(), split.Line(0, k, kWidth), split.Line(0, k, kWidth) + kWidth);
        }
        ASSERT_EQ(int64_t(data.size()), c.dataLines * kWidth);
        if (c.pause == 0) {
            spec.recordings = {fx.WriteWav("whole.wav", whole)};
            const RunResult unsplit = RunProcessing(fx, spec, flags);
            EXPECT_EQ(data, unsplit.channelValues.at(0));
        }
    }
}

// With a speed-up each line's FFT covers the newest fftSize pairs, runs of earlier lines among
// them, so a recording that continues the stream is read to its end and its short run carried
// on: 96 kS/s recordings split mid-block, each stamped with the whole second its first pair
// falls in, write exactly the lines of the recording unsplit, and each part, read whole, is
// deleted after it. Three parts carry a run into and out of the middle one.
TEST(Processing, ARecordingSplitAtAnySpeedUpWritesTheLinesOfTheWhole)
{
    constexpr uint32_t kRate = 96000;
    constexpr uint64_t kPairs = 960000;
    constexpr uint64_t kBlock = 65536;
    struct Case {
        int64_t speedup;
        std::vector<uint64_t> splits; // pairs at which the next part starts
    };
    const Case cases[] = {{4, {250001}}, {2, {250001}}, {4, {192001, 600001}}, {1, {104858, 281805}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed-up " << c.speedup << ", " << c.splits.size() + 1 << " parts");
        RunFixture fx;
        WavSpec whole;
        whole.rate = kRate;
        whole.pairs = kPairs;
        whole.tones = {{300, 0.5}, {-700, 0.01}};
        RunSpec spec;
        spec.fftSize = kBlock;
        spec.speedup = c.speedup;
        spec.recordings = {fx.WriteWav("whole.wav", whole)};
        RunFlags flags;
        const RunResult unsplit = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(unsplit.done);
        // Every whole run of the recording makes a line.
        EXPECT_EQ(unsplit.times.size(), kPairs / (kBlock / uint64_t(c.speedup)));

        spec.recordings.clear();
        std::vector<uint64_t> edges = c.splits;
        edges.insert(edges.begin(), 0);
        edges.push_back(kPairs);
        for (size_t k = 0; k + 1 < edges.size(); ++k) {
            WavSpec part = whole;
            part.firstPair = edges[k];
            part.pairs = edges[k + 1] - edges[k];
            part.startUnix = whole.startUnix + int64_t(edges[k] / kRate);
            spec.recordings.append(fx.WriteWav(QString("part%1.wav").arg(k), part));
        }
        spec.settings.prefsDeleteFileAfterProcessing = true;
        const RunResult split = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(split.done);
        EXPECT_FALSE(split.error);
        EXPECT_EQ(split.times.size(), unsplit.times.size());
        const std::vector<int16_t>& got = split.channelValues.at(0);
        const std::vector<int16_t>& want = unsplit.channelValues.at(0);
        const auto [from, to] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
        EXPECT_TRUE(from == got.end() && to == want.end()) << "the lines differ from line " << (from - got.begin()) / kWidth;
        for (const QString& part : spec.recordings)
            EXPECT_FALSE(QFile::exists(part)) << part.toStdString();
        EXPECT_EQ(flags.TakeRunNotes().join(u'|').toStdString(), "");
    }
}

// Two I/Q pairs a frame: the run hands the library only the chosen pair, also for the run
// that a short run of the first recording carries into the second, and for the skipped runs
// that join the history.
TEST(Processing, TwoPairRecordingsUseTheChosenPairAcrossTheCarry)
{
    struct Case {
        int64_t iq;
        int64_t speedup;
        int64_t divide;
        uint64_t frames; // of each recording
    };
    // 2 lines from the first (a short run kept), 3 from the second: the completed run and
    // two of its own.
    for (const Case c : {Case{0, 1, 1, 2 * kFft + kFft / 2}, Case{1, 1, 1, 2 * kFft + kFft / 2},
                         Case{1, 2, 2, 2 * kFft + 3 * kFft / 4}}) {
        RunFixture fx;
        const std::vector<Tone> pair0 = {{300, 0.5}};
        const std::vector<Tone> pair1 = {{-500, 0.5}};
        RunSpec spec;
        spec.iqChannel = c.iq;
        spec.speedup = c.speedup;
        spec.divide = c.divide;
        // A rate that makes the first recording last one second: the second starts at its end.
        const auto rate = uint32_t(c.frames);
        spec.recordings = {fx.WriteLinrad("a.raw", rate, 1000000, kStart, c.frames, pair0, pair1),
                           fx.WriteLinrad("b.raw", rate, 1000000, kStart + 1, c.frames, pair0, pair1, c.frames)};
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.error);
        ASSERT_EQ(r.times.size(), 5u);
        const int64_t tone = c.iq == 1 ? 50 : 130;
        for (int64_t k = 0; k < 5; ++k) {
            const int16_t* line = r.Line(0, k, kWidth);
            EXPECT_EQ(Peak(line, kWidth).first, tone) << "line " << k;
            for (int64_t i = 0; i < kWidth; ++i) {
                if (std::abs(i - tone) > 8) {
                    EXPECT_LT(line[i] / 128.0, -70) << "speed-up " << c.speedup << " line " << k << " value " << i;
                }
            }
        }
    }
}

// A short run kept from a one-pair recording cannot start a run of a two-pair one: it is let
// go, and the second recording's lines hold its own chosen pair only.
TEST(Processing, ACarryIsDroppedWhenTheSampleLayoutChanges)
{
    RunFixture fx;
    WavSpec first;
    first.pairs = 2 * kFft + kFft / 2;
    first.tones = {{300, 0.5}};
    RunSpec spec;
    spec.iqChannel = 1;
    spec.recordings = {fx.WriteWav("a.wav", first),
                       fx.WriteLinrad("b.raw", 48000, 1000000, kStart, 2 * kFft, {{300, 0.5}}, {{-500, 0.5}})};
    RunFlags flags;
    const RunResult r = RunProcessing(fx, spec, flags);
    ASSERT_TRUE(r.done);
    ASSERT_EQ(r.times.size(), 4u);
    for (int64_t k = 0; k < 4; ++k) {
        const int16_t* line = r.Line(0, k, kWidth);
        const int64_t tone = k < 2 ? 130 : 50;
        EXPECT_EQ(Peak(line, kWidth).first, tone) << "line " << k;
        // Nothing else in the channel: no bytes of the first recording in the second's lines.
        for (int64_t i = 0; i < kWidth; ++i) {
            if (std::abs(i - tone) > 8) {
                EXPECT_LT(line[i] / 128.0, -70) << "line " << k << " value " << i;
            }
        }
    }
}

// With a speed-up, each FFT covers the newest fftSize pairs in time order, skipped runs of the
// divisor included: a tone present in one stretch shows in exactly the lines whose FFT overlaps
// it. With a second recording, the first one's last pass keeps a short run: the line that the
// second completes from it still covers the runs skipped just before it, also when every
// earlier line was a whole block.
TEST(Processing, SpeedUpFftsCoverTheNewestPairsInTimeOrder)
{
    struct Case {
        int64_t speedup;
        int64_t divide;
        uint64_t pairs;      // of the first recording
        uint64_t toneFrom;   // the tone's stretch in it, in pairs
        uint64_t toneTo;
        uint64_t nextPairs;  // of a second recording without a tone; 0: none
        int64_t lines;
        std::set<int64_t> toneLines;
    };
    const std::vector<Case> cases = {
        {1, 1, 5 * kFft, 2 * kFft, 3 * kFft, 0, 5, {2}},
        {4, 1, 5 * kFft, 2 * kFft, 3 * kFft, 0, 20, {8, 9, 10, 11, 12, 13, 14}},
        {4, 2, 5 * kFft, 2 * kFft, 3 * kFft, 0, 10, {4, 5, 6}},
        {2, 2, 23 * kFft / 4, 5 * kFft, 11 * kFft / 2, 2 * kFft, 7, {5}},
        {2, 4, 31 * kFft / 4, 7 * kFft, 15 * kFft / 2, 2 * kFft, 4, {3}},
        {4, 2, 43 * kFft / 8, 5 * kFft, 21 * kFft / 4, 2 * kFft, 14, {10, 11}},
    };
    for (const Case& c : cases) {
        RunFixture fx;
        WavSpec wav;
        wav.pairs = c.pairs;
        wav.rate = uint32_t(c.pairs); // one second, so a second recording can start at its end
        wav.tones = {{300, 0.5, c.toneFrom, c.toneTo}};
        RunSpec spec;
        spec.speedup = c.speedup;
        spec.divide = c.divide;
        spec.recordings = {fx.WriteWav("r.wav", wav)};
        if (c.nextPairs > 0) {
            WavSpec next;
            next.rate = wav.rate;
            next.pairs = c.nextPairs;
            next.startUnix = wav.startUnix + 1; // at the first one's end: no gap lines
            spec.recordings.append(fx.WriteWav("s.wav", next));
        }
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        ASSERT_EQ(int64_t(r.times.size()), c.lines) << "speed-up " << c.speedup << " divisor " << c.divide;
        for (int64_t k = 0; k < c.lines; ++k) {
            const double level = Peak(r.Line(0, k, kWidth), kWidth).second;
            EXPECT_EQ(level > -100, c.toneLines.count(k) == 1)
                << "speed-up " << c.speedup << " divisor " << c.divide << " line " << k << " level " << level;
        }
    }
}

// Stop requests: "current file" ends the recording in hand and goes on with the next; "all
// files" ends the run. A request made while no run was active does not reach the next run.
TEST(Processing, StopFlagsEndTheRecordingOrTheRun)
{
    enum class Stop { None, BeforeStart, CurrentFile, AllFiles };
    struct Case {
        Stop stop;
        bool firstComplete;
        bool secondProcessed;
    };
    for (const Case c : {Case{Stop::BeforeStart, true, true}, Case{Stop::CurrentFile, false, true},
                         Case{Stop::AllFiles, false, false}}) {
        RunFixture fx;
        WavSpec a;
        a.pairs = 160 * kFft; // 10240 lines at speed-up 64, over 13.7 s
        WavSpec b = a;
        b.pairs = kFft;
        b.startUnix = kStart + 20;
        RunSpec spec;
        spec.speedup = 64;
        spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b)};
        spec.settings.prefsDeleteFileAfterProcessing = true;
        spec.beforeStart = [&](VirtualVolume&, RunFlags& flags) {
            if (c.stop == Stop::BeforeStart) {
                flags.shouldStopProcessingCurrentFile = true;
                flags.shouldStopProcessingAllFiles = true;
            }
        };
        bool requested = false;
        spec.whileRunning = [&](ReadDataThread& thread, RunFlags& flags) {
            if (requested || thread.currentTotalLine.load() < 1)
                return;
            requested = true;
            if (c.stop == Stop::CurrentFile || c.stop == Stop::AllFiles)
                flags.shouldStopProcessingCurrentFile = true;
            if (c.stop == Stop::AllFiles)
                flags.shouldStopProcessingAllFiles = true;
        };
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.error);
        EXPECT_FALSE(flags.shouldStopProcessingCurrentFile.load());
        EXPECT_FALSE(flags.shouldStopProcessingAllFiles.load());

        int64_t first = 0;
        int64_t second = 0;
        for (size_t k = 0; k < r.times.size(); ++k) {
            if (AllGapValues(r.Line(0, int64_t(k), kWidth), kWidth))
                continue;
            (r.times[k] < b.startUnix ? first : second) += 1;
        }
        EXPECT_EQ(first == 10240, c.firstComplete) << first;
        EXPECT_GE(first, 1);
        EXPECT_EQ(second, c.secondProcessed ? 64 : 0);
        // A stopped recording's pass counter ends one past its lines, as a finished one's does.
        EXPECT_EQ(r.currentLine, c.secondProcessed ? 65u : 10241u);
        // Only a recording read to its end is deleted.
        EXPECT_EQ(QFile::exists(spec.recordings[0]), !c.firstComplete);
        EXPECT_EQ(QFile::exists(spec.recordings[1]), !c.secondProcessed);
    }
}

// While the directory watcher's window is open its run goes on with the recordings queued
// to it, in order, and ends once the window closes, or once all files are stopped while it
// waits. The queue takes recordings only while that run serves it.
TEST(Processing, QueuedRecordingsAreProcessedWhileTheWatcherIsOpen)
{
    for (const bool stopWhileWaiting : {false, true}) {
        RunFixture fx;
        WavSpec listed;
        listed.pairs = 2 * kFft;
        WavSpec queued = listed;
        queued.startUnix = kStart + 100;
        RunSpec spec;
        spec.waitsForQueuedRecordings = true;
        spec.recordings = {fx.WriteWav("listed.wav", listed)};
        const QString queuedPath = fx.WriteWav("queued.wav", queued);
        std::vector<QString> messages;
        spec.beforeStart = [&](VirtualVolume&, RunFlags& flags) {
            flags.autoProcessWindowOpen = true;
            EXPECT_FALSE(flags.QueueNewFile(queuedPath)); // no run serves the queue yet
        };
        bool queuedOne = false;
        bool requested = false;
        spec.whileRunning = [&](ReadDataThread&, RunFlags& flags) {
            if (!queuedOne)
                queuedOne = flags.QueueNewFile(queuedPath);
            const QString m = flags.Message();
            if (messages.empty() || messages.back() != m)
                messages.push_back(m);
            if (m != "Waiting..." || requested)
                return;
            requested = true;
            if (stopWhileWaiting) {
                flags.shouldStopProcessingCurrentFile = true;
                flags.shouldStopProcessingAllFiles = true;
            } else {
                flags.autoProcessWindowOpen = false;
            }
        };
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_TRUE(queuedOne);
        EXPECT_FALSE(r.error);
        const double delta = double(kFft) / 48000;
        const auto gap = int64_t((100 - 2 * delta) / delta);
        ASSERT_EQ(int64_t(r.times.size()), 2 + gap + 2);
        EXPECT_EQ(r.times.back(), uint32_t(std::trunc(kStart + 100 + delta)));
        EXPECT_EQ(messages.back(), "Waiting...");
        EXPECT_FALSE(flags.shouldStopProcessingCurrentFile.load());
        EXPECT_FALSE(flags.shouldStopProcessingAllFiles.load());
        // Once the run has ended the queue takes nothing more.
        EXPECT_FALSE(flags.QueueNewFile(queuedPath));
    }
}

// A run that the watcher did not start ends after its own recordings, even while the watcher
// is open, and never takes the watcher's recordings into its file.
TEST(Processing, OnlyTheWatchersRunWaitsForQueuedRecordings)
{
    RunFixture fx;
    WavSpec listed;
    listed.pairs = 2 * kFft;
    RunSpec spec;
    spec.recordings = {fx.WriteWav("listed.wav", listed)};
    spec.beforeStart = [](VirtualVolume&, RunFlags& flags) { flags.autoProcessWindowOpen = true; };
    bool refused = true;
    spec.whileRunning = [&](ReadDataThread&, RunFlags& flags) {
        refused = refused && !flags.QueueNewFile(spec.recordings[0]);
    };
    RunFlags flags;
    const RunResult r = RunProcessing(fx, spec, flags);
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(refused);
    EXPECT_EQ(r.times, ExpectedTimes(kStart, double(kFft) / 48000, 2));
}

// Delete-after takes a recording only when the run read every sample byte the file holds,
// nothing changed it meanwhile and no other process has it open: one that grows while the run
// reads it, one shorter than its header says, one whose header gives fewer samples than it
// holds (a recorder that stopped before it wrote the length) and one a writer holds open all
// stay, and the run notes why. With a speed-up the passes read past the header's lines to the
// end of its data, so a part block there does not keep it.
TEST(Processing, DeleteAfterTakesOnlyRecordingsReadWholeThatNobodyHasOpen)
{
    enum class Change { None, SpedUpPastALastPartBlock, GrowsDuringTheRun, ReplacedByAnAlikeFile, CutShort,
                        HeaderUndercounts, OpenForWritingElsewhere };
    struct Case {
        Change change;
        const char* why; // "" for deleted
    };
    for (const Case c : {Case{Change::None, ""},
                         Case{Change::SpedUpPastALastPartBlock, ""},
                         Case{Change::GrowsDuringTheRun, "it changed while it was processed"},
                         Case{Change::ReplacedByAnAlikeFile, "another file took its name while it was processed"},
                         Case{Change::CutShort, "it holds less than its header gives"},
                         Case{Change::HeaderUndercounts, "it holds more samples than its header gives, and those were not read"},
                         Case{Change::OpenForWritingElsewhere, "another program has it open"}}) {
        SCOPED_TRACE(c.why);
        RunFixture fx;
        WavSpec wav;
        wav.pairs = 3 * kFft;
        if (c.change == Change::SpedUpPastALastPartBlock)
            wav.pairs += 3 * kFft / 4; // at speed-up 2, a run and a half past the header's lines
        const QString path = fx.WriteWav("rec.wav", wav);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            if (c.change == Change::CutShort) {
                ASSERT_TRUE(f.resize(f.size() - qint64(2 * kFft * 4)));
            }
            if (c.change == Change::HeaderUndercounts) {
                // The data chunk's length as a recorder that died early leaves it.
                const char length[4] = {char(0xe8), char(0x03), 0, 0}; // 1000
                f.seek(40);
                f.write(length, 4);
            }
        }
        std::optional<WriterElsewhere> writer;
        if (c.change == Change::OpenForWritingElsewhere) {
            writer.emplace(path);
            ASSERT_TRUE(writer->Holding());
        }
        RunSpec spec;
        spec.settings.prefsDeleteFileAfterProcessing = true;
        spec.recordings = {path};
        if (c.change == Change::SpedUpPastALastPartBlock)
            spec.speedup = 2;
        if (c.change == Change::GrowsDuringTheRun) {
            spec.recordingOpened = [](const QString& file) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::Append));
                f.write(QByteArray(qsizetype(kFft * 4), '\0'));
            };
        }
        if (c.change == Change::ReplacedByAnAlikeFile) {
            // A file of the same length and time, never read, is moved into the name.
            spec.recordingOpened = [](const QString& file) {
                const QString alike = file + ".new";
                ASSERT_TRUE(QFile::copy(file, alike));
                QFile f(alike);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_TRUE(f.setFileTime(QFileInfo(file).lastModified(), QFileDevice::FileModificationTime));
                f.close();
                ASSERT_EQ(std::rename(QFile::encodeName(alike).constData(), QFile::encodeName(file).constData()), 0);
            };
        }
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(QFile::exists(path), *c.why != 0);
        const QString notes = flags.TakeRunNotes().join(u'|');
        EXPECT_EQ(notes.toStdString(), *c.why ? std::string("rec.wav was not deleted: ") + c.why : std::string());
    }
}

// Recordings the run cannot read add no line, take no part in the gap lines and are never
// deleted, even with the delete setting on.
TEST(Processing, UnreadableRecordingsWriteNothingAndStay)
{
    struct Case {
        const char* what;
        uint16_t bits;
        uint32_t rate;
        const char* chunkAt36;
    };
    for (const Case c : {Case{"8-bit samples", 8, 48000, "data"}, Case{"rate 0", 16, 0, "data"},
                         Case{"no reader", 16, 48000, "junk"}}) {
        RunFixture fx;
        WavSpec bad;
        bad.bits = c.bits;
        bad.rate = c.rate;
        bad.pairs = 3 * kFft;
        bad.startUnix = kStart - 1000;
        const QString badPath = fx.WriteWav("bad.wav", bad);
        if (QByteArray(c.chunkAt36) != "data") {
            QFile f(badPath);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(36);
            f.write(c.chunkAt36, 4);
        }
        WavSpec good;
        good.pairs = 2 * kFft;
        RunSpec spec;
        spec.settings.prefsDeleteFileAfterProcessing = true;
        spec.recordings = {badPath, fx.WriteWav("good.wav", good)};
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done) << c.what;
        EXPECT_FALSE(r.error) << c.what;
        EXPECT_EQ(r.times, ExpectedTimes(kStart, double(kFft) / 48000, 2)) << c.what;
        EXPECT_TRUE(QFile::exists(badPath)) << c.what;
        EXPECT_FALSE(QFile::exists(spec.recordings[1])) << c.what;
    }
}

// An error that ends the run early still leaves it closed, committed and reported as done,
// with the error handed over; a write failing among the gap lines of a pause of years stops
// them at once.
TEST(Processing, AnErrorEndsTheRunCleanly)
{
    for (const bool inGapLines : {false, true}) {
        RunFixture fx;
        WavSpec a;
        a.pairs = inGapLines ? kFft / 2 : 3 * kFft; // half a block writes no line
        WavSpec b;
        b.pairs = kFft;
        b.startUnix = kStart + 10 * 365 * 86400LL;
        RunSpec spec;
        spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b)};
        spec.beforeStart = [](VirtualVolume& volume, RunFlags&) {
            // The channel's stream stays bound to the child it was made on.
            volume.Child("01000.000").Delete();
        };
        RunFlags flags;
        const FreeSpaceScope plenty(UINT64_MAX); // a disk that says it has room for years of lines
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_TRUE(ErrorIs<IOException>(r.error));
        EXPECT_EQ(r.currentTotalLine, 0u);
        // The header written before the run was committed by the run's end.
        EXPECT_EQ(r.headerFreqWidth, 2000u);
        EXPECT_EQ(r.headerDisplayWidth, uint32_t(kWidth));
        EXPECT_LE(r.times.size(), 1u);
    }
}

// Stop, Stop All and quitting end the gap lines of a long pause as they end data lines: the
// recording after the pause then makes its one last pass, or none when the run is quit.
TEST(Processing, AStopEndsTheGapLines)
{
    enum class Stop { CurrentFile, AllFiles, Quit };
    for (const Stop stop : {Stop::CurrentFile, Stop::AllFiles, Stop::Quit}) {
        SCOPED_TRACE(int(stop));
        RunFixture fx;
        WavSpec a;
        a.pairs = 2 * kFft;
        WavSpec b = a;
        b.startUnix = kStart + 6 * 3600; // 253,125 gap lines
        RunSpec spec;
        spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b)};
        spec.whileRunning = [&](ReadDataThread& thread, RunFlags& flags) {
            if (thread.currentTotalLine.load() < 100)
                return;
            if (stop == Stop::Quit)
                thread.Abort();
            else if (stop == Stop::AllFiles)
                flags.StopAll();
            else
                flags.shouldStopProcessingCurrentFile = true;
        };
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.error);
        ASSERT_GE(r.times.size(), 100u);
        EXPECT_LT(r.times.size(), 20000u);
        ASSERT_EQ(r.Lines(0), int64_t(r.times.size()) * kWidth);
        const int64_t last = int64_t(r.times.size()) - 1;
        EXPECT_EQ(AllGapValues(r.Line(0, last, kWidth), kWidth), stop == Stop::Quit);
        if (stop != Stop::Quit) {
            EXPECT_EQ(r.times.back(), uint32_t(b.startUnix));
        }
    }
}

// A disk that fills among the gap lines of a long pause ends the run with the lines written
// before the pause kept, not only the first one.
TEST(Processing, ADiskFillingAmongGapLinesKeepsTheLinesBefore)
{
    RunFixture fx;
    WavSpec a;
    a.pairs = 10 * kFft;
    WavSpec b = a;
    b.startUnix = kStart + 86400;
    RunSpec spec;
    spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b)};
    RunFlags flags;
    RunResult r;
    {
        const FreeSpaceScope plenty(UINT64_MAX);
        const FileSizeLimit full(1024 * 1024);
        r = RunProcessing(fx, spec, flags);
    }
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(ErrorIs<IOException>(r.error));
    ASSERT_GE(r.times.size(), 10u);
    EXPECT_EQ(std::vector<uint32_t>(r.times.begin(), r.times.begin() + 10), ExpectedTimes(kStart, double(kFft) / 48000, 10));
    EXPECT_EQ(r.Lines(0), int64_t(r.times.size()) * kWidth);
}

// Each recording the run takes on, not only the run's start, is checked for room: one whose gap
// lines and own lines would not fit on the output's disk is left out before it writes a line,
// kept even with delete-after on, and noted; the run goes on with the next. A disk whose free
// space cannot be told takes every recording.
TEST(Processing, ARecordingWhoseLinesWouldNotFitIsLeftOutAndKept)
{
    struct Case {
        const char* what;
        std::optional<uint64_t> freeBytes;
        int64_t pause; // seconds from the first recording's start to the second's
        bool taken;
    };
    const uint64_t fourMb = 4 * 1024 * 1024;
    // 1171 lines of 404 bytes, about 480 KB: the file's fixed part of over a megabyte, counted
    // once at the start, is not counted again.
    const uint64_t sixHundredKb = 600 * 1024;
    for (const Case c : {Case{"its gap lines fit", fourMb, 100, true},
                         Case{"its gap lines fit beside the file's fixed part", sixHundredKb, 100, true},
                         Case{"its gap lines would not fit", fourMb, 1000, false},
                         Case{"the free space cannot be told", std::nullopt, 1000, true}}) {
        SCOPED_TRACE(c.what);
        RunFixture fx;
        WavSpec a;
        a.pairs = 2 * kFft;
        WavSpec b = a;
        b.startUnix = kStart + c.pause;
        WavSpec later = a;
        later.startUnix = kStart + 10;
        RunSpec spec;
        spec.settings.prefsDeleteFileAfterProcessing = true;
        spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b), fx.WriteWav("later.wav", later)};
        RunFlags flags;
        // Room for the first recording: the case's figure applies from the second on.
        std::optional<FreeSpaceScope> space;
        space.emplace(UINT64_MAX);
        spec.recordingOpened = [&](const QString&) { space.emplace(c.freeBytes); };
        const RunResult r = RunProcessing(fx, spec, flags);
        space.reset();
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.error);

        const double delta = double(kFft) / 48000;
        const auto gapLines = [&](int64_t pause) { return int64_t((double(pause) - 2 * delta) / delta); };
        const QStringList notes = flags.TakeRunNotes();
        if (c.taken) {
            // The later one overlaps b's lines: it goes on counting from their end.
            EXPECT_EQ(int64_t(r.times.size()), 2 + gapLines(c.pause) + 2 + 2);
            EXPECT_EQ(notes, QStringList());
        } else {
            EXPECT_EQ(int64_t(r.times.size()), 2 + gapLines(10) + 2);
            ASSERT_EQ(notes.size(), 1);
            const QRegularExpression text("^b\\.wav was left out and kept: the output's disk has ([0-9.]+) MB free "
                                          "and it needs about ([0-9.]+) MB \\((\\d+) gap lines before it, and its 2 "
                                          "lines\\)$");
            const QRegularExpressionMatch m = text.match(notes[0]);
            ASSERT_TRUE(m.hasMatch()) << notes[0].toStdString();
            EXPECT_EQ(m.captured(1).toDouble(), double(*c.freeBytes) / (1024 * 1024));
            EXPECT_GT(m.captured(2).toDouble(), m.captured(1).toDouble());
            EXPECT_EQ(m.captured(3).toLongLong(), gapLines(c.pause));
        }
        EXPECT_EQ(QFile::exists(spec.recordings[1]), !c.taken);
        EXPECT_FALSE(QFile::exists(spec.recordings[0]));
        EXPECT_FALSE(QFile::exists(spec.recordings[2]));
        EXPECT_TRUE(r.leftOut.isEmpty());
    }
}

// What the opening of a recording would show on the worker is kept for the main thread's report
// in place of a message box: the recording is left out, alone or behind a good one, and the
// run goes on with no error. The four readers that refuse a data chunk, and a file no reader
// takes at all.
TEST(Processing, ARecordingThatCannotBeReadIsLeftOutAndReported)
{
    int argc = 1;
    char name[] = "processing_run_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    struct Case {
        QString fixture;   // one of HeaderFamilyFixtures, or "" for 4000 bytes of 'x'
        int dataChunkAt;   // where "junk" replaces its "data"
        QString message;
    };
    const Case cases[] = {
        {"perseus.wav", 78, "Bad data chunk ID"},
        {"elad.wav", 116, "Bad data chunk ID"},
        {"studio1b.wav", 208, "Bad data chunk ID"},
        {"sdrconsole.wav", 1546, "Bad data chunk ID"},
        {"", 0, "No RIFF Field"},
    };
    for (const Case& c : cases) {
        QByteArray bytes(4000, 'x');
        for (const NamedFixture& f : HeaderFamilyFixtures()) {
            if (f.name == c.fixture)
                bytes = QByteArray(f.bytes).replace(c.dataChunkAt, 4, "junk");
        }
        for (const bool afterAGoodOne : {false, true}) {
            SCOPED_TRACE(c.message.toStdString() + " " + c.fixture.toStdString() + (afterAGoodOne ? " after" : " alone"));
            RunFixture fx;
            const QString bad = fx.Path("bad.wav");
            {
                QFile f(bad);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(bytes);
            }
            WavSpec good;
            good.pairs = 2 * kFft;
            RunSpec spec;
            spec.recordings = afterAGoodOne ? QStringList{fx.WriteWav("good.wav", good), bad} : QStringList{bad};
            RunFlags flags;
            const RunResult r = RunProcessing(fx, spec, flags);
            ASSERT_TRUE(r.done);
            EXPECT_FALSE(r.error);
            EXPECT_EQ(r.leftOut, QStringList{QDir::toNativeSeparators(bad)
                                             + " is not an I/Q recording this program reads (" + c.message + ")"});
            EXPECT_EQ(r.times, ExpectedTimes(kStart, double(kFft) / 48000, afterAGoodOne ? 2 : 0));
            EXPECT_EQ(r.Lines(0), afterAGoodOne ? 2 * kWidth : 0);
        }
    }
}

// A pipe that took a recording's name after it was checked is left out unopened: opening it
// would hold the worker until some other program wrote to it, past Stop and quitting. The
// test writes to it while the run goes, so a worker caught in the open comes out of it.
TEST(Processing, APipeInPlaceOfARecordingIsLeftOutUnopened)
{
    RunFixture fx;
    const QString pipe = fx.Path("pipe.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    WavSpec good;
    good.pairs = 2 * kFft;
    RunSpec spec;
    spec.recordings = {fx.WriteWav("good.wav", good), pipe};
    spec.whileRunning = [&](ReadDataThread&, RunFlags&) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    };
    RunFlags flags;
    const RunResult r = RunProcessing(fx, spec, flags);
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.leftOut, QStringList{QDir::toNativeSeparators(pipe) + " is not a file"});
    EXPECT_EQ(r.times, ExpectedTimes(kStart, double(kFft) / 48000, 2));
}

TEST(Processing, AnEmptyRunEndsCleanly)
{
    RunFixture fx;
    RunSpec spec;
    RunFlags flags;
    const RunResult r = RunProcessing(fx, spec, flags);
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.headerDisplayWidth, uint32_t(kWidth));
    EXPECT_TRUE(r.times.empty());
    EXPECT_EQ(flags.Message(), "Checking for existing files");
}

} // namespace
