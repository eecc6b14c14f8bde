// combine-probe as a program: its JSON, its ticks and its exit statuses.
#include "CombineTestSupport.h"
#include "tests/support/DamagedFftFiles.h"
#include "tools/CombineFftFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Outcome of one probe run. exitCode stays -1 when the process did not exit normally, and json is
// an empty object when stdout held no JSON object.
struct ProbeRun {
    int exitCode = -1;
    QJsonObject json;
    QString err;
};

// Through bash when a shell prefix is given (limits for the probe alone).
ProbeRun RunProbe(const QStringList& args, const QString& shellPrefix = {})
{
    QProcess p;
    if (shellPrefix.isEmpty()) {
        p.start(COMBINE_PROBE, args);
    } else {
        // Each argument is single-quoted so paths with spaces stay one word. exec replaces bash
        // with the probe, so the prefix's limits and signal settings reach only the probe, and the
        // exit status seen is the probe's own.
        QString command = shellPrefix + " exec '" + QString(COMBINE_PROBE) + "'";
        for (const QString& a : args)
            command += " '" + a + "'";
        p.start("bash", {"-c", command});
    }
    EXPECT_TRUE(p.waitForFinished(60000));
    ProbeRun r;
    // A probe killed by a signal reports -1 rather than its exit code. The killed-merge test
    // depends on this to tell a kill from a failure.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Unparsable or empty output gives an empty object, so later lookups yield empty arrays and
    // false.
    r.json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The status of each entry in report order, or an empty list when there are no entries.
QStringList Statuses(const QJsonObject& json)
{
    QStringList out;
    for (const auto& e : json["entries"].toArray())
        out << e.toObject()["status"].toString();
    return out;
}

const QStringList kNames{"IQFILES.DAT", "TIMESTAMP.DAT", "00530.000", "00540.000"};

TEST(CombineProbe, MergesAndReportsEveryEntry)
{
    ScratchDir dir;
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kNames, 1));
    const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren(kNames, 2));

    // With these four names, the report holds five entries, not eight. Entry 2 is the second
    // file's 00530.000 under its "_B" name.
    const ProbeRun all = RunProbe({"-o", dir.Path("out.fft"), a, b});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QJsonArray entries = all.json["entries"].toArray();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[2].toObject(),
        QJsonObject({{"from", 2}, {"name", "00530.000"}, {"to", "00530.000_B"}, {"status", "done"}}));
    EXPECT_TRUE(all.json["finished"].toBool());
    EXPECT_EQ(all.json["messages"].toArray(), QJsonArray());
    EXPECT_TRUE(all.json["log"].toString().endsWith("from second file...  Done\nFinished, please close this window\n"));
    EXPECT_EQ(ReadFftFile(dir.Path("out.fft")).size(), 5u);

    // Closed before the end: the earlier file at that name stays as it was.
    WriteFile(dir.Path("part.fft"), "keep me");
    // --ticks 3 closes the probe after three entries. The last two stay "waiting", finished is
    // false, and nothing replaces part.fft.
    const ProbeRun some = RunProbe({"--ticks", "3", "-o", dir.Path("part.fft"), a, b});
    EXPECT_EQ(some.exitCode, 0);
    EXPECT_EQ(Statuses(some.json), QStringList({"done", "done", "done", "waiting", "waiting"}));
    EXPECT_FALSE(some.json["finished"].toBool());
    EXPECT_EQ(FileBytes(dir.Path("part.fft")), QByteArray("keep me"));
}

TEST(CombineProbe, ExitsWithTwoWhenNothingWasMerged)
{
    ScratchDir dir;
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kNames, 1));
    const QString more = WriteFftFile(dir.Path("more.fft"), NamedChildren(kNames + QStringList{"NOTES.DAT"}, 2));
    WriteFile(dir.Path("text.fft"), "not a container");
    WriteFile(dir.Path("out.fft"), "keep me");
    // Opens, but its list of children is a page of junk.
    const QString unlisted = WriteFftFile(dir.Path("unlisted.fft"), NamedChildren(kNames, 3));
    damaged::Overwrite(unlisted, 16384, QByteArray(16384, '\x5a'));
    // err need only be a substring of stderr. message is compared with the whole "messages" array,
    // which is empty when no box is shown.
    struct Case {
        QStringList args;
        QString message; // "" when no message box
        QString err;
    } cases[] = {
        {{"-o", dir.Path("out.fft"), a, dir.Path("missing.fft")}, "", "missing.fft does not exist"},
        {{"-o", dir.Path("out.fft"), dir.Path("text.fft"), a}, "Not a valid FFT file", "Not a valid FFT file"},
        {{"-o", dir.Path("out.fft"), a, more}, CombineFftFiles::kNotCreatedMessage + ": a.fft holds 4 files and more.fft holds 5",
            "more.fft holds 5"},
        {{"-o", dir.Path("out.fft"), unlisted, a}, "", "malformed"},
        {{"-o", a, a, a}, "a.fft is one of the FFT files to be combined, please select another filename", "a.fft is"},
        {{"-o", dir.Path("out.fft"), a}, "", "two FFT files are needed"},
    };
    // Every refused case must exit 2 and leave out.fft byte for byte as "keep me".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProbeRun r = RunProbe(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        const QJsonArray messages = c.message.isEmpty() ? QJsonArray() : QJsonArray({c.message});
        EXPECT_EQ(r.json["messages"].toArray(), messages);
        EXPECT_EQ(FileBytes(dir.Path("out.fft")), QByteArray("keep me"));
    }
}

// A file-size limit for the probe alone stands in for a full disk.
TEST(CombineProbe, ExitsWithOneWhenACopyFailed)
{
    ScratchDir dir;
    // Both files share these widths, so the merge accepts them and the failure can come only from
    // writing.
    const QByteArray timestamps = TimestampHeader(200, 400) + Pattern(40);
    const QString a
        = WriteFftFile(dir.Path("a.fft"), {{"TIMESTAMP.DAT", timestamps}, {"00530.000", Pattern(4 << 20, 1)}});
    const QString b = WriteFftFile(dir.Path("b.fft"), {{"TIMESTAMP.DAT", timestamps}, {"00530.000", Pattern(100, 2)}});
    WriteFile(dir.Path("out.fft"), "keep me");
    const auto before = FolderBytes(dir.Path(""));
    // Ignoring SIGXFSZ turns the oversized write into an error the probe reports (exit 1). Without
    // the trap, as in the next test, the signal kills it.
    const ProbeRun r = RunProbe({"-o", dir.Path("out.fft"), a, b}, "trap '' XFSZ; ulimit -f 1024;");
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // TIMESTAMP.DAT copies, the big 00530.000 fails, and the second file's copy is skipped.
    EXPECT_EQ(Statuses(r.json), QStringList({"done", "failed", "skipped"}));
    EXPECT_FALSE(r.json["finished"].toBool());
    const QJsonArray messages = r.json["messages"].toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].toString().startsWith("Could not write out.fft: ")) << r.err.toStdString();
    // The whole folder matches its earlier state, so no new file or leftover remains and out.fft
    // is untouched.
    EXPECT_EQ(FolderBytes(dir.Path("")), before);
}

// A merge killed mid-copy (past its file-size limit) leaves its new file and that file's journal
// beside the output; the next merge into that output removes them, and only them: a file of the
// user's, a folder or a link under such a name, a finished FFT file there, and a leftover under a
// name the merge never gives, or beside another output, all stay.
TEST(CombineProbe, TheNextMergeRemovesWhatAKilledMergeLeftAndNothingElse)
{
    ScratchDir dir;
    const QByteArray timestamps = TimestampHeader(200, 400) + Pattern(40);
    const QString a
        = WriteFftFile(dir.Path("a.fft"), {{"TIMESTAMP.DAT", timestamps}, {"00530.000", Pattern(4 << 20, 1)}});
    const QString b = WriteFftFile(dir.Path("b.fft"), {{"TIMESTAMP.DAT", timestamps}, {"00530.000", Pattern(100, 2)}});
    const QString out = dir.Path("out.fft");
    // This user file takes the plain ".partial" name, so the merge writes to ".partial-1" instead.
    WriteFile(out + ".partial", "the user's own");
    const ProbeRun killed = RunProbe({"-o", out, a, b}, "ulimit -f 1024;");
    ASSERT_EQ(killed.exitCode, -1) << "the merge was not killed: " << killed.err.toStdString();
    const QString leftover = out + ".partial-1";
    ASSERT_TRUE(QFileInfo(leftover).isFile());
    ASSERT_TRUE(QFileInfo(leftover + "-journal").isFile());

    // Each decoy below must survive: a folder, a link, a finished FFT file, a "-05" name, and a
    // leftover beside another output.
    ASSERT_TRUE(QDir(dir.Path("")).mkdir("out.fft.partial-2"));
    ASSERT_TRUE(QFile::copy(leftover, dir.Path("elsewhere.fft")));
    ASSERT_TRUE(QFile::link(dir.Path("elsewhere.fft"), out + ".partial-3"));
    ASSERT_TRUE(QFile::copy(a, out + ".partial-4"));
    ASSERT_TRUE(QFile::copy(leftover, out + ".partial-05"));
    ASSERT_TRUE(QFile::copy(leftover, dir.Path("other.fft.partial")));
    // FolderBytes lists files only, so the folder at ".partial-2" is checked apart from this map.
    auto expected = FolderBytes(dir.Path(""));
    expected.remove("out.fft.partial-1");
    expected.remove("out.fft.partial-1-journal");

    const ProbeRun next = RunProbe({"-o", out, a, b});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_TRUE(next.json["finished"].toBool());
    auto after = FolderBytes(dir.Path(""));
    // The result holds TIMESTAMP.DAT plus 00530.000 from each file.
    EXPECT_EQ(ReadFftFile(out).size(), 3u);
    // out.fft is the new result, so it is the only file allowed to differ from the expected set.
    after.remove("out.fft");
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(QFileInfo(out + ".partial-2").isDir());
    // The link is still a link, not replaced by a file holding its target's bytes.
    EXPECT_TRUE(QFileInfo(out + ".partial-3").isSymLink());
}

} // namespace
