// graph-probe, run as a program on FFT files written here.
#include "GraphFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Line times are whole seconds from this start; the file gets three of them, one minute apart.
constexpr uint32_t kStart = 1711843200; // 2024-03-31 00:00:00 UTC
// The same start as a double, so it compares equal to the numbers parsed back from the probe's
// JSON.
constexpr double kT0 = kStart;

class GraphProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fft = dir.filePath("probe.fft");
        // Five lines with a tone at value 150 of 531 kHz; times for three lines only.
        const auto tone = [](int64_t line, int64_t j) { return int16_t(j == 150 ? -5120 - line : -16640); };
        const auto flat = [](int64_t, int64_t) { return int16_t(-12800); };
        // 00531.000 has five lines but only three line times, so its last two readings have no
        // time.
        ASSERT_TRUE(WriteGraphFft(fft, 200, 200, {kStart, kStart + 60, kStart + 120},
                                  {{"00531.000", 5, tone}, {"00540.000", 2, flat}}));
    }

    struct Run {
        int exitCode = -1;
        QJsonObject json;
        QString errors;
    };
    // Runs the probe binary and waits up to a minute; exit code, stdout and stderr are read even
    // if it timed out. Output that is not a JSON object parses to an empty object, so field checks
    // fail rather than crash.
    Run Probe(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the probe draw its PNG with no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A zone far from UTC makes any local-time tick labels show up as wrong in the checks.
        env.insert("TZ", "Asia/Kolkata");
        env.insert("LC_ALL", "C");
        p.setProcessEnvironment(env);
        p.start(GRAPH_PROBE, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        Run r;
        r.exitCode = p.exitCode();
        r.json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        r.errors = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QTemporaryDir dir;
    QString fft;
};

TEST_F(GraphProbe, ReportsTheGraphAfterItsSteps)
{
    const QString png = dir.filePath("chart.png");
    // --channel comes before --set-signal and --noise, since a frequency given before a channel is
    // refused.
    const Run r = Probe({"--width-setting", "2", "--png", png, "--channel", "00531.000", "--set-signal", "531.0505",
                         "--noise", "530.9405", fft});
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QJsonObject& o = r.json;
    EXPECT_EQ(o["title"].toString(), "531 kHz, +/-100 Hz, 1.000 Hz/Bin, 5 readings");
    EXPECT_EQ(o["lines"].toInt(), 5);
    EXPECT_EQ(o["resolution"].toDouble(), 1);
    EXPECT_EQ(o["signal_text"].toString(), "531.050500");
    EXPECT_EQ(o["noise_text"].toString(), "530.9405");
    EXPECT_EQ(o["width_text"].toString(), "2.0000");
    EXPECT_EQ(o["width_setting"].toDouble(), 2);
    EXPECT_EQ(o["signal_label"].toString(), "kHz, center bin = 150");
    EXPECT_EQ(o["noise_label"].toString(), "kHz, center bin = 40");
    EXPECT_EQ(o["width_label"].toString(), "Hz, bins -1 to 1");
    EXPECT_EQ(o["center_bin"].toInt(), 150);
    EXPECT_EQ(o["noise_center_bin"].toInt(), 40);
    EXPECT_EQ(o["first_bin"].toInt(), -1);
    EXPECT_EQ(o["last_bin"].toInt(), 1);
    // Readings past the third time have no time and report null in its place.
    EXPECT_EQ(o["times"].toArray(), (QJsonArray{kT0, kT0 + 60, kT0 + 120, QJsonValue(), QJsonValue()}));
    EXPECT_EQ(o["signal_db"].toArray(), (QJsonArray{-40.0, -5121 / 128.0, -5122 / 128.0, -5123 / 128.0, -5124 / 128.0}));
    EXPECT_EQ(o["noise_db"].toArray(), (QJsonArray{-130, -130, -130, -130, -130}));
    EXPECT_EQ(o["x_range"].toArray(), (QJsonArray{kT0, kT0 + 120}));
    const QJsonArray ticks = o["x_ticks"].toArray();
    // From kT0 to kT0 + 120 in 15 s steps is nine ticks, both ends included.
    ASSERT_EQ(ticks.size(), 9); // every 15 s, in UTC although the probe ran in India
    EXPECT_EQ(ticks[0].toObject()["value"].toDouble(), kT0);
    EXPECT_EQ(ticks[0].toObject()["label"].toString(), "03/31/2024\n00:00:00");
    EXPECT_EQ(ticks[8].toObject()["label"].toString(), "03/31/2024\n00:02:00");
    EXPECT_EQ(QImage(png).size(), QSize(962, 527));

    // Without a frequency both series stay empty and the centre bins are none.
    const Run bare = Probe({"--channel", "540 kHz", "--width", "", fft});
    ASSERT_EQ(bare.exitCode, 0) << bare.errors.toStdString();
    EXPECT_TRUE(bare.json["center_bin"].isNull());
    EXPECT_TRUE(bare.json["noise_center_bin"].isNull());
    EXPECT_EQ(bare.json["signal_db"].toArray(), QJsonArray());
    EXPECT_EQ(bare.json["width_setting"].toDouble(), 0);
    EXPECT_EQ(bare.json["title"].toString(), "540 kHz, +/-100 Hz, 1.000 Hz/Bin, 2 readings");
}

TEST_F(GraphProbe, UnusableInputExitsTwoWithTheReason)
{
    QFile garbage(dir.filePath("garbage.fft"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a container");
    garbage.close();
    const struct {
        QStringList args;
        const char* why;
    } cases[] = {
        {{"--channel", "00531.000", garbage.fileName()}, "not an FFT file"},
        {{"--channel", "00999.000", fft}, "unknown channel 00999.000"},
        {{"--signal", "531", "--channel", "00531.000", fft}, "--signal before --channel"},
    };
    // Every refusal must exit with 2 and give its reason on stderr; the reason is matched as a
    // substring, not as the whole message.
    for (const auto& c : cases) {
        const Run r = Probe(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.why;
        EXPECT_TRUE(r.errors.contains(c.why)) << r.errors.toStdString();
    }
}

} // namespace
