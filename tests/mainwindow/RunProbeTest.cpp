// run-probe: one run through the main window's path, as a program.
#include "MainWindowTestSupport.h"
#include "fftfile/TimestampFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ProbeResult {
    int exitCode = -1;
    QJsonObject json;
    QString errors;
};

ProbeResult RunProbe(const QStringList& args)
{
    QProcess probe;
    probe.start(RUN_PROBE, args);
    EXPECT_TRUE(probe.waitForFinished(120000));
    ProbeResult r;
    r.exitCode = probe.exitCode();
    r.json = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    r.errors = QString::fromLocal8Bit(probe.readAllStandardError());
    return r;
}

TEST(RunProbe, ReportsTheRunItDrove)
{
    FixtureDir dir;
    const QString a = WriteRecording(dir, "a.wav", {.startUnix = 1700000000, .centreHz = 1000000, .bandwidthHz = 30000});
    const QString b = WriteRecording(dir, "b.wav", {.startUnix = 1700000001});
    const QString out = dir.Path("probe.fft");
    const ProbeResult r = RunProbe({"--fft", "4096", "--display-width", "300", "--freq-width", "500", "--channels",
                                    "custom:1001.5,985,1016,2000", "-o", out, a, b});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.json["channels"].toArray(), QJsonArray({"01001.500", "00985.000"}));
    EXPECT_GE(r.json["seconds"].toDouble(-1), 0);
    const auto times = TimestampFile::Read(*VirtualVolume::Open(out));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->displayWidth, 300u);
    EXPECT_EQ(r.json["lines"].toDouble(), double(times->Count()));
    EXPECT_GE(times->Count(), 10u);
}

// An SDR# recording whose header's data size a recorder never wrote (0) or left short (1000)
// holds far more samples than the run reads: --delete-after keeps it and says why. The same
// recording with its true size is deleted.
TEST(RunProbe, DeleteAfterKeepsARecordingItDidNotReadToItsEnd)
{
    constexpr uint32_t kSampleBytes = 64 * 4096 * 4; // 64 blocks of 4096 pairs
    for (const uint32_t dataSize : {0u, 1000u, kSampleBytes}) {
        SCOPED_TRACE(dataSize);
        FixtureDir dir;
        const HeaderBytes header =
            RiffHeader(18, 48000, 192000, 16, 0, 46).Id(38, "data").U32(42, dataSize);
        const QString rec = dir.Write("SDRSharp_20240101_120000Z_1000000Hz_IQ.wav", header.bytes, 46 + kSampleBytes);
        const ProbeResult r = RunProbe({"--fft", "4096", "--display-width", "300", "--freq-width", "500",
                                        "--delete-after", "-o", dir.Path("out.fft"), rec});
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        const bool whole = dataSize == kSampleBytes;
        EXPECT_EQ(QFile::exists(rec), !whole);
        EXPECT_EQ(r.errors.contains("SDRSharp_20240101_120000Z_1000000Hz_IQ.wav was not deleted: it holds more samples "
                                    "than its header gives, and those were not read"),
                  !whole)
            << r.errors.toStdString();
    }
}

TEST(RunProbe, UnusableInputExitsWithTwo)
{
    FixtureDir dir;
    const QString a = WriteRecording(dir, "a.wav", {});
    const ProbeResult missing = RunProbe({"--fft", "4096", "--display-width", "300", "--freq-width", "500", "-o",
                                          dir.Path("x.fft")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.errors.contains("no recordings"));
    const ProbeResult refused = RunProbe({"--fft", "4096", "--display-width", "300", "--freq-width", "500", "-o", a, a});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.errors.contains("a.wav is one of the I/Q files to be processed")) << refused.errors.toStdString();
}

// A recording whose reader refuses its data chunk is unreadable to the pre-run check as to the
// reader: alone or behind a good recording, the run is refused with one message naming it in
// the reader's words, nothing is started or created, and no crash report follows.
TEST(RunProbe, ARecordingItsReaderRefusesIsRefusedBeforeTheRun)
{
    const struct {
        const char* fixture;
        int dataChunkAt;
    } refused[] = {{"perseus.wav", 78}, {"elad.wav", 116}, {"studio1b.wav", 208}, {"sdrconsole.wav", 1546}};
    FixtureDir dir;
    const QString good = WriteRecording(dir, "good.wav", {});
    const QString out = dir.Path("out.fft");
    for (const auto& r : refused) {
        QByteArray bytes;
        for (const NamedFixture& f : HeaderFamilyFixtures()) {
            if (f.name == r.fixture)
                bytes = QByteArray(f.bytes).replace(r.dataChunkAt, 4, "junk");
        }
        ASSERT_FALSE(bytes.isEmpty()) << r.fixture;
        const QString bad = dir.Write(QStringLiteral("bad-") + r.fixture, bytes);
        for (const QStringList& recordings : {QStringList{bad}, QStringList{good, bad}}) {
            SCOPED_TRACE(recordings.join(' ').toStdString());
            const ProbeResult p = RunProbe(QStringList{"--fft", "4096", "--display-width", "300", "--freq-width", "500",
                                                       "-o", out} + recordings);
            EXPECT_EQ(p.exitCode, 2) << p.errors.toStdString();
            EXPECT_EQ(p.errors.count("Bad data chunk ID"), 1) << p.errors.toStdString();
            EXPECT_TRUE(p.errors.contains("Nothing was processed. These I/Q files cannot be read:\n"
                                          + QDir::toNativeSeparators(bad)
                                          + " is not an I/Q recording this program reads (Bad data chunk ID)"));
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}

} // namespace
