/*
 * Runs the recording probe executable named by RECORDING_PROBE on fixture files and checks the
 * JSON it prints on standard output. RunProbe starts the process, waits for it, and collects the
 * exit code and both output streams. The tests parse the output as an array with one object per
 * path, in argument order. The first test feeds one file of each header family and checks the key
 * set, the chosen reader and some derived values; the second checks the command-line settings,
 * files the probe cannot use, and bad arguments.
 */
#include "RecordingFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Output that is not a JSON array parses to an empty array, which the size checks then catch.
    QJsonArray array() const { return QJsonDocument::fromJson(out).array(); }
};

ProbeRun RunProbe(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(RECORDING_PROBE), args);
    p.waitForFinished(60000);
    // An abnormal exit reports -1 instead of the exit code Qt holds, so a crash cannot pass as 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

// Every object must carry exactly these keys, spelled as the probe writes them, including
// dataStartPositon.
const QStringList kKeys = {"file", "recognised", "reader", "samples_per_sec", "avg_bytes_per_sec", "bits_per_sample",
                           "data_len", "filelength", "CenterFreq", "Bandwidth", "startTimestamp", "endTimestamp",
                           "numberSeconds", "dataStartPositon", "position", "numIqChannels", "messages"};

TEST(RecordingProbe, PrintsOneObjectPerFamily)
{
    FixtureDir dir;
    QStringList paths;
    for (const NamedFixture& f : HeaderFamilyFixtures())
        paths << dir.Write(f.name, f.bytes);
    const ProbeRun run = RunProbe(paths);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray array = run.array();
    ASSERT_EQ(array.size(), paths.size()) << run.out.toStdString();

    // One reader per fixture, in the order HeaderFamilyFixtures returns them; studio1b.wav is the
    // second Studio1 layout.
    const QStringList readers = {"OpenRfSpaceFile", "OpenRfSpaceFile", "OpenPerseusFile", "OpenEladFile",
                                 "OpenStudio1File", "OpenStudio1Format2", "OpenSdrRadioFile", "OpenSdrRadio64File",
                                 "OpenLinradFile", "OpenWinRadio"};
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject o = array[i].toObject();
        QStringList keys = o.keys();
        keys.sort();
        QStringList expected = kKeys;
        expected.sort();
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(o["file"].toString(), paths[i]);
        EXPECT_TRUE(o["recognised"].toBool());
        EXPECT_EQ(o["reader"].toString(), readers[i]);
        EXPECT_EQ(o["messages"].toArray().size(), 0);
    }
    const QJsonObject perseus = array[2].toObject();
    // The Perseus fixture gives 3000000 bytes a second at 6 bytes per 24-bit pair, so 500000
    // samples a second; its 3000000-byte data length lasts 1 second, and reading starts at 86, the
    // data chunk at 78 plus its 8-byte header.
    EXPECT_EQ(perseus["samples_per_sec"].toDouble(), 500000);
    EXPECT_EQ(perseus["avg_bytes_per_sec"].toInteger(), 3000000);
    EXPECT_EQ(perseus["numberSeconds"].toInteger(), 1);
    EXPECT_EQ(perseus["startTimestamp"].toInteger(), 1709294400);
    EXPECT_EQ(perseus["endTimestamp"].toInteger(), 1709294401);
    EXPECT_EQ(perseus["position"].toInteger(), 86);
    const QJsonObject sdrConsole = array[6].toObject();
    EXPECT_EQ(sdrConsole["CenterFreq"].toDouble(), 1000000);
    // 1600000 is 80 percent of the 2000000 sample rate, and the data starts at 654, 78 bytes past
    // the first zero word at 576.
    EXPECT_EQ(sdrConsole["Bandwidth"].toInteger(), 1600000);
    EXPECT_EQ(sdrConsole["dataStartPositon"].toInteger(), 654);
    const QJsonObject linrad = array[8].toObject();
    EXPECT_EQ(linrad["numIqChannels"].toInteger(), 2);
    // 8041 bytes less the 41-byte header leave 8000 data bytes, read from 41.
    EXPECT_EQ(linrad["data_len"].toInteger(), 8000);
    EXPECT_EQ(linrad["dataStartPositon"].toInteger(), 0);
    EXPECT_EQ(linrad["position"].toInteger(), 41);
}

TEST(RecordingProbe, SettingsAndUnusableInput)
{
    FixtureDir dir;
    const NamedFixture perseus = HeaderFamilyFixtures()[2];
    const QString path = dir.Write(perseus.name, perseus.bytes);
    // An offset of -2 hours moves the start back by 7200 seconds, and the data offset adds 4 to
    // the start at 86; 250 percent gives 500000, the sample rate itself, not 1250000.
    ProbeRun run = RunProbe({"--utc-offset", "-2", "--data-offset", "4", "--bandwidth-percent", "250", path});
    ASSERT_EQ(run.exitCode, 0);
    QJsonObject o = run.array()[0].toObject();
    EXPECT_EQ(o["startTimestamp"].toInteger(), 1709294400 - 7200);
    EXPECT_EQ(o["position"].toInteger(), 90);
    EXPECT_EQ(o["Bandwidth"].toInteger(), 500000);

    const QString missing = dir.Path("missing.wav");
    // The good file placed last shows the probe still reports every path after failures, while
    // exit code 2 marks that some could not be used.
    run = RunProbe({missing, dir.Write("zeros.wav", QByteArray(3000, '\0')), path});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("No RIFF Field"));
    const QJsonArray array = run.array();
    ASSERT_EQ(array.size(), 3);
    o = array[0].toObject();
    EXPECT_FALSE(o["recognised"].toBool());
    EXPECT_EQ(o["reader"].toString(), "");
    EXPECT_TRUE(o["position"].isNull());
    EXPECT_EQ(o["messages"].toArray(), QJsonArray{missing + " does not exist"});
    EXPECT_EQ(array[1].toObject()["messages"].toArray(), QJsonArray{"No RIFF Field"});
    EXPECT_TRUE(array[2].toObject()["recognised"].toBool());

    // No arguments and an unparsable number both end in 2, the second before anything is printed.
    EXPECT_EQ(RunProbe({}).exitCode, 2);
    run = RunProbe({"--data-offset", "x", path});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
