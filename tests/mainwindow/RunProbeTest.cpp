// run-probe: one run through the main window's path, as a program.
#include "MainWindowTestSupport.h"
#include "fftfile/TimestampFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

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

// A run that could write no waterfall line is refused before anything is deleted or created,
// with one message that says why: the run would leave out every recording (no sample rate, a
// sample width no reader handles), or the recordings hold fewer pairs than a line takes (a
// block, fewer with a speed-up, more with a divisor, so a block and a half is not enough at
// divisor 2). Two short recordings, one following on the other, make a line together, and a
// speed-up makes lines of a short one: those runs go ahead.
TEST(RunProbe, ARunThatCanWriteNoLineIsRefusedAndTheOldOutputStays)
{
    const RecordingSpec fourSeconds{.seconds = 4, .rate = 96000, .pairs = 384000};
    const auto tooShort = [](int linePairs, int fft, int divisor, int most) {
        return QString("Nothing was processed: the I/Q files hold too few samples for one waterfall line. A line takes "
                       "%1 I/Q pairs (FFT length %2, speed-up 1, divisor %3), from one file, or from the end of one "
                       "and the start of the next where it follows on without a pause; the most these files give is "
                       "%4.")
            .arg(QString::number(linePairs), QString::number(fft), QString::number(divisor), QString::number(most));
    };
    const QString noneText = "Nothing was processed. The run can take none of these I/Q files:\n";
    const auto width = [](int bits) {
        return QString(" has samples of %1 bits, and only 16, 24 and 32-bit samples are read").arg(bits);
    };
    struct Case {
        const char* what;
        std::vector<RecordingSpec> recordings; // written as r0.wav, r1.wav, ...
        QStringList options;
        QString message;   // "%r0", "%r1": the recordings' paths; empty: the run goes ahead
        double lines = 0;  // written by a run that goes ahead
    };
    const Case cases[] = {
        {"sample rate 0", {{.rate = 0}}, {"--fft", "4096"}, noneText + "%r0 has a sample rate of 0"},
        {"0-bit samples", {{.bits = 0}}, {"--fft", "4096"}, noneText + "%r0" + width(0)},
        {"8-bit samples", {{.bits = 8}}, {"--fft", "4096"}, noneText + "%r0" + width(8)},
        {"64-bit samples", {{.bits = 64}, {.bits = 8}}, {"--fft", "4096"},
         noneText + "%r0" + width(64) + "\n%r1" + width(8)},
        {"4 s at 512K", {fourSeconds}, {"--fft", "524288"}, tooShort(524288, 524288, 1, 384000)},
        {"10,000 pairs at 64K", {{.pairs = 10000}}, {"--fft", "65536"}, tooShort(65536, 65536, 1, 10000)},
        {"a block and a half at divisor 2", {{.pairs = 98304}}, {"--fft", "65536", "--divisor", "2"},
         tooShort(131072, 65536, 2, 98304)},
        {"a short one beside one the run leaves out", {{.pairs = 10000}, {.rate = 0}}, {"--fft", "65536"},
         tooShort(65536, 65536, 1, 10000) + "\nThe run would leave out:\n%r1 has a sample rate of 0"},
        {"two short ones that follow on", {{.seconds = 3, .rate = 96000, .pairs = 300000},
                                           {.startUnix = 1700000003, .seconds = 3, .rate = 96000, .pairs = 300000}},
         {"--fft", "524288"}, "", 1},
        {"4 s at 512K with speed-up 4", {fourSeconds}, {"--fft", "524288", "--speedup", "4"}, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDir dir;
        QStringList recordings;
        QString message = c.message;
        for (size_t i = 0; i < c.recordings.size(); ++i) {
            const QString name = QStringLiteral("r%1.wav").arg(i);
            recordings << WriteRecording(dir, name, c.recordings[i]);
            message.replace(QStringLiteral("%r%1").arg(i), QDir::toNativeSeparators(recordings.last()));
        }
        const QString out = dir.Write("old.fft", "an earlier output");
        const ProbeResult r = RunProbe(c.options + QStringList{"--display-width", "300", "--freq-width", "500", "-o",
                                                               out} + recordings);
        if (c.message.isEmpty()) {
            EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
            EXPECT_EQ(r.json["lines"].toDouble(), c.lines);
            continue;
        }
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.errors.count("Nothing was processed"), 1) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(message + "\n")) << r.errors.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "an earlier output");
        EXPECT_EQ(QDir(QFileInfo(out).path()).entryList(QDir::Files).size(), recordings.size() + 1);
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

// An output whose journal's name the folder cannot hold (124 two-byte letters) is refused
// before the file of that name is deleted, with the reason; a name just short enough is written
// whole over the file there.
TEST(RunProbe, AnOutputNameTooLongForItsJournalIsRefusedBeforeTheFileThereGoes)
{
    FixtureDir dir;
    if (::pathconf(QFile::encodeName(dir.Path("")).constData(), _PC_NAME_MAX) != 255)
        GTEST_SKIP() << "the fixture folder's names are not limited to 255 bytes";
    const QString a = WriteRecording(dir, "a.wav", {});
    const QString tooLong = dir.Write(QString(124, QChar(0x0416)) + ".fft", "an earlier file");
    const QStringList run{"--fft", "4096", "--display-width", "300", "--freq-width", "500", "-o"};
    const ProbeResult refused = RunProbe(run + QStringList{tooLong, a});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.errors.contains("Unable to create FFT file " + QFileInfo(tooLong).fileName()
                                        + ": the name is too long: it takes 252 bytes, and at most 247 fit"))
        << refused.errors.toStdString();
    QFile earlier(tooLong);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier file"));

    const QString fits = dir.Write(QString(121, QChar(0x0416)) + "x.fft", "an earlier file");
    const ProbeResult written = RunProbe(run + QStringList{fits, a});
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    const auto volume = VirtualVolume::Open(fits);
    ASSERT_TRUE(volume);
    const auto times = TimestampFile::Read(*volume);
    ASSERT_TRUE(times);
    EXPECT_EQ(double(times->Count()), written.json["lines"].toDouble());
    EXPECT_GT(times->Count(), 0u);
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
