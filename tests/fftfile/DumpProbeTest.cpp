/*
 * Runs the external dump tool, whose path comes from FFTFILE_DUMP, on containers built in a
 * scratch folder. Each test checks the tool's JSON output, its export folder and its exit code.
 * Dump captures standard output and standard error separately, so a test can parse one and search
 * the other. Each container is filled inside an inner block and released before the tool opens the
 * file.
 */
#include "FftTestSupport.h"

#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// exitCode is -1 when the process did not exit normally.
struct Result {
    int exitCode;
    QByteArray out, err;
};

Result Dump(const QStringList& args)
{
    QProcess p;
    p.start(FFTFILE_DUMP, args);
    // Waits up to 60 seconds for the tool to finish.
    p.waitForFinished(60000);
    // A crashed or killed tool reports -1, so a test never mistakes it for a real exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(FftFileDump, ListsChildrenTimesAndRecordings)
{
    ScratchDir dir;
    const QString path = dir.Path("d.fft");
    {
        // Released at the end of the block, before the tool reads the file.
        auto v = VirtualVolume::Create(path);
        // The end time has a fractional part, so the test checks that the double reaches the JSON
        // intact.
        IqFilesFile::Write(*v, {{"/iq/r1.wav", 1700000000, 1700003600.5}});
        auto t = TimestampFile::Create(*v, 200, 1024);
        t->WriteUInt32(1700000000);
        t->WriteUInt32(1700000005);
        // A patterned channel whose SHA-256 the tool must reproduce.
        WriteChild(*v, "00531.000", Pattern(70000));
    }
    const Result r = Dump({path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
    const QJsonArray children = doc["children"].toArray();
    // Children are listed in creation order: recordings list, timestamp, channel.
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[1].toObject()["name"].toString(), "TIMESTAMP.DAT");
    const QJsonObject channel = children[2].toObject();
    EXPECT_EQ(channel["length"].toInteger(), 70000);
    EXPECT_EQ(channel["sha256"].toString(),
              QCryptographicHash::hash(Pattern(70000), QCryptographicHash::Sha256).toHex());
    const QJsonObject ts = doc["timestamp"].toObject();
    EXPECT_EQ(ts["freqWidth"].toInt(), 200);
    EXPECT_EQ(ts["displayWidth"].toInt(), 1024);
    EXPECT_EQ(ts["times"].toArray(), QJsonArray({1700000000, 1700000005}));
    const QJsonObject rec = doc["iqfiles"].toArray()[0].toObject();
    EXPECT_EQ(rec["path"].toString(), "/iq/r1.wav");
    EXPECT_EQ(rec["end"].toDouble(), 1700003600.5);
}

TEST(FftFileDump, ExportsUnderOwnNamesAndNeverOutsideTheFolder)
{
    ScratchDir dir;
    const QString path = dir.Path("e.fft");
    {
        auto v = VirtualVolume::Create(path);
        WriteChild(*v, "00531.000", "channel");
        // Names that would leave the export folder or nest beneath it.
        WriteChild(*v, "../escaped", "bad");
        WriteChild(*v, "sub/inner", "bad");
        WriteChild(*v, "..", "bad");
    }
    // Only out is made here, so the tool must create out/x itself.
    QDir().mkpath(dir.Path("out"));
    const Result r = Dump({"--export", dir.Path("out/x"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
    // All four children are still listed, even though only one is exported.
    EXPECT_EQ(doc["children"].toArray().size(), 4);
    // This container has no timestamp or recordings child, so those keys are null.
    EXPECT_TRUE(doc["timestamp"].isNull());
    EXPECT_TRUE(doc["iqfiles"].isNull());
    EXPECT_EQ(FileBytes(dir.Path("out/x/00531.000")), QByteArray("channel"));
    // Only the channel is in x and nothing but x is in out, so no name was written outside the
    // folder.
    EXPECT_EQ(QDir(dir.Path("out/x")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"00531.000"});
    EXPECT_EQ(QDir(dir.Path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"x"});
    // Each refused name is reported on standard error.
    EXPECT_TRUE(r.err.contains("../escaped"));
    EXPECT_TRUE(r.err.contains("sub/inner"));
}

TEST(FftFileDump, RefusesAFileThatIsNotAnFftFile)
{
    ScratchDir dir;
    // 5000 patterned bytes that do not form a container.
    WriteFile(dir.Path("junk.fft"), Pattern(5000));
    for (const QString& path : {dir.Path("junk.fft"), dir.Path("missing.fft")}) {
        const Result r = Dump({path});
        // Both the junk file and the missing file give exit code 2, with nothing on standard
        // output.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("Not a valid FFT file"));
    }
}

} // namespace
