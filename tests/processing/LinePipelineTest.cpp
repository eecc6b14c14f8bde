// Runs with several lines in flight: the file is the one a single thread writes, and a stop or
// an end meets only whole lines.
#include "RunFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kStart = 1700000000;
constexpr int64_t kWidth = 200;

// Two recordings with a pause between them, sliding FFTs with skipped runs, and a short run
// carried from the first into the second: every path a line's block can take.
RunSpec TwoRecordings(const RunFixture& fx)
{
    WavSpec a;
    a.pairs = 40 * 4096 + 1000;
    a.tones = {{10300, 0.5, 0, 90000}, {-4000, 0.05}};
    WavSpec b = a;
    b.startUnix = kStart + 7;
    b.pairs = 20 * 4096;
    b.tones = {{-10500, 0.25}};
    RunSpec spec;
    spec.speedup = 4;
    spec.divide = 2;
    spec.channelsKHz = {990, 996, 1000, 1010};
    spec.recordings = {fx.WriteWav("a.wav", a), fx.WriteWav("b.wav", b)};
    return spec;
}

TEST(Processing, OneThreadAndAllCoresWriteTheSameFile)
{
    RunFixture fx;
    RunSpec spec = TwoRecordings(fx);
    spec.workerThreads = 1;
    RunFlags flags;
    const RunResult one = RunProcessing(fx, spec, flags);
    ASSERT_TRUE(one.done);
    ASSERT_FALSE(one.error);
    ASSERT_GT(one.times.size(), 100u);
    for (const int threads : {3, 0}) {
        spec.workerThreads = threads;
        const RunResult many = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(many.done);
        EXPECT_FALSE(many.error);
        EXPECT_EQ(many.times, one.times) << threads << " threads";
        EXPECT_EQ(many.channelValues, one.channelValues) << threads << " threads";
    }
}

// Stopped or ended while lines are in flight, the run writes whole lines only: every channel
// holds as many lines as TIMESTAMP.DAT holds times, and the run goes no further.
TEST(Processing, AStopWithLinesInFlightKeepsWholeLines)
{
    RunFixture fx;
    for (const bool abort : {false, true}) {
        RunSpec spec = TwoRecordings(fx);
        spec.speedup = 64; // some 2,700 lines: far more than are written before the stop
        bool requested = false;
        spec.whileRunning = [&](ReadDataThread& thread, RunFlags& flags) {
            if (requested || thread.currentTotalLine.load() < 20)
                return;
            requested = true;
            if (abort)
                thread.Abort();
            else
                flags.StopAll();
        };
        RunFlags flags;
        const RunResult r = RunProcessing(fx, spec, flags);
        ASSERT_TRUE(r.done) << abort;
        EXPECT_FALSE(r.error);
        EXPECT_GE(r.times.size(), 20u);
        EXPECT_LT(r.times.size(), 1000u);
        EXPECT_EQ(r.currentTotalLine, r.times.size());
        for (size_t c = 0; c < spec.channelsKHz.size(); ++c)
            EXPECT_EQ(r.Lines(c), int64_t(r.times.size()) * kWidth) << "channel " << c;
    }
}

} // namespace
