/*
 * Exercises RecordingFileClass outside the individual readers. It covers how a bandwidth
 * percentage is clamped and applied, how ReturnBytes serves bytes from the open stream, and how
 * OpenFile answers a missing, short, unopenable or unrecognised file. It also covers what a second
 * open on the same record keeps, how a message raised off the main thread becomes an exception,
 * and how diagnostic lines reach an installed sink. Most tests write a file with FixtureDir and
 * open it through OpenRecording or OpenInto.
 */
#include "RecordingFixtures.h"

#include "platform/Exceptions.h"
#include "recording/RecordingDiagnostics.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <sys/stat.h>

namespace {

struct BandwidthCase {
    double percent;
    double samplesPerSec;
    double storedPercent;
    int64_t bandwidth;
};

TEST(AdjustBandwidthIfNeeded, ClampsThePercentageAndAppliesItFromOne)
{
    constexpr int64_t kReaderValue = 12345;
    // The stored percentage is clamped to 0..100, with NaN counting as 0. Below 1 the reader's
    // bandwidth stays. From 1 up the bandwidth becomes percent × 0.01 × rate, rounded down: 1
    // percent of 250000 is 2500, 250 clamps to 100 for the full rate, and a rate of 0 gives 0.
    const BandwidthCase cases[] = {
        {-5, 250000, 0, kReaderValue},
        {250, 2000000, 100, 2000000},
        {0.99, 250000, 0.99, kReaderValue},
        {1, 250000, 1, 2500},
        {80, 250000, 80, 200000},
        {29, 100000, 29, 28999}, // (29 x 0.01) x 100000 lies just below 29000
        {50, 0, 50, 0},
        {std::numeric_limits<double>::quiet_NaN(), 250000, 0, kReaderValue},
    };
    for (const auto& c : cases) {
        RecordingFileClass rec;
        rec.settings.prefsBandwidthPercent = c.percent;
        rec.samples_per_sec = c.samplesPerSec;
        rec.Bandwidth = kReaderValue;
        rec.AdjustBandwidthIfNeeded();
        EXPECT_EQ(rec.settings.prefsBandwidthPercent, c.storedPercent) << c.percent;
        EXPECT_EQ(rec.Bandwidth, c.bandwidth) << c.percent;
    }
}

TEST(RecordingFileClass, ReturnBytesServesTheRestAndNeedsAStream)
{
    RecordingFileClass rec;
    // Without a stream, ReturnBytes throws, while CloseFile does not.
    EXPECT_THROW(rec.ReturnBytes(4), NilObjectException);
    EXPECT_NO_THROW(rec.CloseFile());

    FixtureDir dir;
    // An ordinary 16-bit WAV: read as RF Space layout 1, samples from 158.
    HeaderBytes h = RiffHeader(16, 48000, 192000, 16, 0, 3010);
    h.Id(36, "data").U32(40, 3000 - 44);
    h.Raw(158, "abcd");
    h.Raw(3006, "wxyz");
    OpenedRecording o = OpenRecording(dir.Write("plain.wav", h.bytes));
    ASSERT_EQ(o.rec.readerName, "OpenRfSpaceFile");
    EXPECT_EQ(o.rec.ReturnBytes(4), QByteArray("abcd"));
    o.rec.ReadStream->SetPosition(3006);
    // Asked for 100 bytes at 3006, ReturnBytes gives only the 4 left before the end, then nothing.
    // After CloseFile it throws IOException.
    EXPECT_EQ(o.rec.ReturnBytes(100), QByteArray("wxyz"));
    EXPECT_EQ(o.rec.ReturnBytes(100), QByteArray());
    o.rec.CloseFile();
    EXPECT_THROW(o.rec.ReturnBytes(1), IOException);
}

TEST(OpenFile, FailuresOfTheFileItself)
{
    FixtureDir dir;
    RecordingFileClass rec;
    // An absent path throws NilObjectException rather than producing a message.
    EXPECT_THROW(rec.OpenFile(std::nullopt), NilObjectException);

    const QString missing = dir.Path("missing.wav");
    OpenedRecording o = OpenRecording(missing);
    // A missing file yields a message naming the path and leaves no stream.
    EXPECT_EQ(o.messages, QStringList{missing + " does not exist"});
    EXPECT_EQ(o.rec.ReadStream, nullptr);

    // 2999 bytes end silently; 3000 go through the tests.
    o = OpenRecording(dir.Write("short.bin", QByteArray(2999, '\0')));
    EXPECT_TRUE(o.messages.isEmpty());
    EXPECT_EQ(o.rec.readerName, "");
    EXPECT_EQ(o.rec.data_len, 0u);
    ASSERT_NE(o.rec.ReadStream, nullptr);
    // The short file is read to its end, no reader runs and no message is given.
    EXPECT_EQ(o.rec.ReadStream->Position(), 2999u);
    o = OpenRecording(dir.Write("exact.bin", QByteArray(3000, '\0')));
    // At exactly 3000 bytes the format checks run, and a file of zeros fails the RIFF check.
    EXPECT_EQ(o.messages, QStringList{"No RIFF Field"});

    // A folder exists but opens as no stream.
    o = OpenRecording(dir.Path(""));
    EXPECT_EQ(o.messages, QStringList{"Can't Open File"});
    EXPECT_EQ(o.rec.ReadStream, nullptr);

    // So does a pipe, whose open would wait for a writer for ever.
    const QString pipe = dir.Path("pipe.wav");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    o = OpenRecording(pipe);
    EXPECT_EQ(o.messages, QStringList{"Can't Open File"});
    EXPECT_EQ(o.rec.ReadStream, nullptr);
}

TEST(OpenFile, ASecondOpenKeepsWhatItsReaderDoesNotSet)
{
    FixtureDir dir;
    HeaderBytes perseus = RiffHeader(16, 0, 0, 16);
    // The first file sets the rate, the centre frequency of 999000 and the start of 1700000000,
    // with its data chunk at 78.
    perseus.Id(36, "rcvr").U32(40, 34).U32(44, 999000).U32(48, 2).U32(52, 1700000000).Id(78, "data").U32(82, 2000000);
    RecordingFileClass rec;
    OpenInto(rec, dir.Write("first.wav", perseus.bytes));
    ASSERT_EQ(rec.samples_per_sec, 500000);

    // At 100 bytes no reader runs. data_len, numIqChannels, readerName, theFIle and the stream are
    // set afresh, while the rate, frequency and start keep the first file's values.
    OpenInto(rec, dir.Write("second.wav", QByteArray(100, 'x')));
    EXPECT_EQ(rec.samples_per_sec, 500000);
    EXPECT_EQ(rec.CenterFreq, 999000);
    EXPECT_EQ(rec.startTimestamp, 1700000000u);
    EXPECT_EQ(rec.data_len, 0u);
    EXPECT_EQ(rec.numIqChannels, 1);
    EXPECT_EQ(rec.readerName, "");
    EXPECT_EQ(rec.theFIle, dir.Path("second.wav"));
    EXPECT_EQ(rec.ReadStream->Position(), 100u);
}

TEST(OpenFile, AMessageOffTheMainThreadRaisesInsteadOfShowing)
{
    static int argc = 1;
    static char name[] = "recording_tests";
    static char* argv[] = {name, nullptr};
    // Static, so the application object lasts for the rest of the run.
    static QCoreApplication app(argc, argv); // makes this thread the main thread
    FixtureDir dir;
    const QString path = dir.Write("zeros.wav", QByteArray(3000, '\0'));
    RecordingFileClass rec;
    bool raised = false;
    // The worker opens a 3000-byte file of zeros, which would produce 'No RIFF Field'. Off the
    // main thread that message throws ThreadAccessingUIException instead.
    std::thread worker([&] {
        try {
            rec.OpenFile(path);
        } catch (const ThreadAccessingUIException&) {
            raised = true;
        }
    });
    worker.join();
    EXPECT_TRUE(raised);
    // On the main thread the same file yields the message normally.
    EXPECT_EQ(OpenRecording(path).messages, QStringList{"No RIFF Field"});
}

// It is global, so the sink lambda below needs no capture.
QStringList gDiagnostics;

TEST(OpenFile, DiagnosticLinesReachAnInstalledSink)
{
    FixtureDir dir;
    HeaderBytes unknown = RiffHeader(16, 48000, 192000, 16);
    // The chunk at 36 is 'auxi', which no reader takes, so the format is reported unknown.
    unknown.Id(36, "auxi").U32(40, 100);
    gDiagnostics.clear();
    SetRecordingDiagnosticSink([](const QString& line) { gDiagnostics << line; });
    OpenRecording(dir.Write("u.wav", unknown.bytes));
    // Removing the sink keeps later opens from adding to the list, and std::exchange takes the
    // lines while leaving the list empty.
    SetRecordingDiagnosticSink(nullptr);
    const QStringList lines = std::exchange(gDiagnostics, {});
    // That is 2 + 2101 + 3 lines: the second names the RIFF id, and the last reports the unknown
    // chunk id.
    ASSERT_EQ(lines.size(), 2 + 2101 + 3);
    EXPECT_EQ(lines[1], "RIFF");
    EXPECT_EQ(lines[2], QString("0 82 R\n"));
    EXPECT_EQ(lines.last(), "Unknown file format:'auxi'");
}

} // namespace
