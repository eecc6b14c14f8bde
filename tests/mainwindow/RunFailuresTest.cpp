// A run that cannot start, and a run whose disk fills: the refusals come before anything is
// deleted, created or closed; a full disk ends the run with a message and keeps whole lines.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/TimestampFile.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FreeSpaceScope.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RunFailures : public ::testing::Test {
protected:
    void TearDown() override
    {
        fulldisk::Full() = false;
        EXPECT_TRUE(WaitForRunEnd(window));
    }

    FixtureDir dir;
    MainWindow* window = FreshMainWindow();
};

TEST_F(RunFailures, EachRefusalLeavesTheDiskAndTheWindowAsTheyWere)
{
    const QString rec = WriteRecording(dir, "r.wav", {});
    const QString shown = dir.Path("shown.fft");
    StartRun(window, shown, {rec});
    ASSERT_TRUE(WaitForRunEnd(window));
    const QString garbage = dir.Write("noise.wav", QByteArray(5000, 'x'));
    const QString existing = dir.Write("old.fft", "an earlier output");
    QDir().mkpath(dir.Path("folder.fft"));
    const QString readOnly = dir.Write("locked.fft", "read-only output");
    QFile::setPermissions(readOnly, QFile::ReadOwner);

    struct Case {
        QString output;
        QStringList recordings;
        QString message; // the one message: the opening's own words go into it
    };
    const QString missing = dir.Path("gone.wav");
    std::vector<Case> cases = {
        {existing, {rec, missing}, "Nothing was processed. These I/Q files cannot be read:\n"
                                       + QDir::toNativeSeparators(missing) + " does not exist"},
        {existing, {garbage},
         "Nothing was processed. These I/Q files cannot be read:\n" + QDir::toNativeSeparators(garbage)
             + " is not an I/Q recording this program reads (No RIFF Field)"},
        {dir.Path("no/out.fft"), {rec}, "Unable to create FFT file out.fft: the folder "
                                            + QDir::toNativeSeparators(dir.Path("no")) + " does not exist"},
        {dir.Path("folder.fft"), {rec}, "Unable to create FFT file folder.fft: a folder of that name is in the way"},
    };
    // Permissions hold only for a user who is not the superuser.
    if (!QFileInfo(readOnly).isWritable())
        cases.push_back({readOnly, {rec}, "Unable to create FFT file locked.fft: the file of that name is read-only"});

    const QByteArray shownBytes = Bytes(shown);
    const QStringList channels = window->fVirtualVolume->ChildNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        const QByteArray before = Bytes(c.output);
        CollectedMessages messages;
        EXPECT_FALSE(window->StartProcessing(FileReference(c.output), c.recordings, 200, 200, 4096, true, true, false,
                                             {}, false, 1, 1, 1));
        EXPECT_EQ(messages.texts, QStringList(c.message));
        EXPECT_EQ(Bytes(c.output), before);
        EXPECT_TRUE(QFileInfo::exists(dir.Path("folder.fft")));
        EXPECT_FALSE(QFileInfo::exists(dir.Path("no")));
        EXPECT_EQ(window->windowTitle(), "shown.fft");
        ASSERT_TRUE(window->fVirtualVolume);
        EXPECT_EQ(window->fVirtualVolume->Path(), shown);
        EXPECT_EQ(window->fVirtualVolume->ChildNames(), channels);
        EXPECT_FALSE(App::Instance()->runFlags.RunActive());
    }
    EXPECT_EQ(Bytes(shown), shownBytes);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
}

// A recording that becomes unreadable after the pre-run check (its data chunk renamed while
// the run reads the one before it) is left out by the run, which goes on and keeps its lines;
// the main thread names it in one message once the run has ended, and no crash report follows.
TEST_F(RunFailures, ARecordingRefusedWhenTheRunComesToItIsReportedOnceAtTheEnd)
{
    const QString good = WriteRecording(dir, "good.wav", {.startUnix = 1709294400 - 5, .pairs = 500 * 4096});
    QString late;
    for (const NamedFixture& f : HeaderFamilyFixtures()) {
        if (f.name == "perseus.wav")
            late = dir.Write("late.wav", f.bytes);
    }
    CollectedMessages messages;
    StartRun(window, dir.Path("out.fft"), {good, late});
    ASSERT_TRUE(window->RunInProgress());
    {
        QFile f(late);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(78);
        f.write("junk", 4);
    }
    ASSERT_NE(App::Instance()->runFlags.Message(), "Processing late.wav") << "the run came to it too soon";
    ASSERT_TRUE(WaitForRunEnd(window));

    EXPECT_EQ(messages.texts, QStringList{"These I/Q files were left out of the run, as they could not be read:\n"
                                          + QDir::toNativeSeparators(late)
                                          + " is not an I/Q recording this program reads (Bad data chunk ID)"});
    const auto times = TimestampFile::Read(*VirtualVolume::Open(dir.Path("out.fft")));
    ASSERT_TRUE(times);
    EXPECT_GE(times->Count(), 500u);
}

// A run whose gap lines alone would need petabytes is refused before anything is touched,
// with the space it needs and the space the disk has.
TEST_F(RunFailures, ARunThatCannotFitOnTheDiskIsRefusedWithBothSizes)
{
    const QString a = WriteRecording(dir, "a.wav", {});
    const QString b = WriteRecording(dir, "b.wav", {.startUnix = 1700000000 + 20 * 365 * 86400LL});
    const QString out = dir.Write("old.fft", "an earlier output");
    CollectedMessages messages;
    EXPECT_FALSE(window->StartProcessing(FileReference(out), {a, b}, 200, 200, 4096, true, true, false, {}, false, 1,
                                         1, 1));
    ASSERT_EQ(messages.texts.size(), 1);
    const QRegularExpression text("^Unable to create FFT file old\\.fft: the run needs about ([0-9.]+) MB of disk "
                                  "space and the disk holding (.+) has ([0-9.]+) MB free$");
    const QRegularExpressionMatch m = text.match(messages.texts[0]);
    ASSERT_TRUE(m.hasMatch()) << messages.texts[0].toStdString();
    // 20 years of lines 85 ms apart, each over 400 bytes: terabytes.
    EXPECT_GT(m.captured(1).toDouble(), 1e6);
    EXPECT_EQ(m.captured(2), QDir::toNativeSeparators(QFileInfo(out).absolutePath()));
    EXPECT_LT(m.captured(3).toDouble(), m.captured(1).toDouble());
    EXPECT_EQ(Bytes(out), "an earlier output");
    EXPECT_FALSE(App::Instance()->runFlags.RunActive());
    EXPECT_FALSE(window->RunInProgress());
}

// The disk's room shrinks after the run's start was checked: a later recording whose gap lines
// would no longer fit is left out and kept, and the run's end says why; the lines of the
// others stay.
TEST_F(RunFailures, ALaterRecordingThatNoLongerFitsIsLeftOutAndTheEndSaysWhy)
{
    const QString a = WriteRecording(dir, "a.wav", {});
    const QString b = WriteRecording(dir, "b.wav", {.startUnix = 1700000000 + 30 * 86400LL});
    std::atomic<int> checks{0};
    std::atomic<bool> otherFolder{false};
    const QString outFolder = QFileInfo(dir.Path("out.fft")).absolutePath();
    const FreeSpaceScope shrinking([&](const QString& folder) -> std::optional<uint64_t> {
        otherFolder = otherFolder || folder != outFolder;
        return checks++ == 0 ? UINT64_MAX : 20 * 1024 * 1024;
    });
    CollectedMessages messages;
    StartRun(window, dir.Path("out.fft"), {a, b});
    ASSERT_TRUE(window->RunInProgress());
    ASSERT_TRUE(WaitForRunEnd(window));

    const QRegularExpression text("^b\\.wav was left out and kept: the output's disk has 20\\.0 MB free and it "
                                  "needs about [0-9.]+ MB \\(\\d+ gap lines before it, and its 5 lines\\)$");
    EXPECT_EQ(messages.texts.filter(text).size(), 1) << messages.texts.join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(checks.load(), 3); // the start, then each recording
    EXPECT_FALSE(otherFolder.load());
    const auto times = TimestampFile::Read(*VirtualVolume::Open(dir.Path("out.fft")));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->Count(), 5u);
}

// A recorder that stopped without mending its header leaves a data length of 0xFFFFFFFF, or any
// length past the file's end: the run is planned from the bytes the file holds, so a small
// recording fits on a 20 MB disk, the progress counts its lines, and no 16K-lines warning
// follows.
TEST_F(RunFailures, AHeaderWhoseDataLengthRunsPastTheFileIsPlannedFromItsBytes)
{
    const FreeSpaceScope twentyMb(uint64_t(20 * 1024 * 1024));
    for (const uint32_t length : {0xFFFFFFFFu, 50000000u}) {
        SCOPED_TRACE(length);
        const QString rec = WriteRecording(dir, QString("r%1.wav").arg(length), {.dataLength = length});
        const QString out = dir.Path(QString("out%1.fft").arg(length));
        CollectedMessages messages;
        ASSERT_TRUE(window->StartProcessing(FileReference(out), {rec}, 200, 200, 4096, true, true, false, {}, false, 1,
                                            1, 1))
            << messages.texts.join('\n').toStdString();
        EXPECT_EQ(window->theReadDataThread->totalNumberOfLines, 5u);
        ASSERT_TRUE(WaitForRunEnd(window));
        EXPECT_EQ(messages.texts, QStringList());
        EXPECT_EQ(window->nLines, 5);
        const auto times = TimestampFile::Read(*VirtualVolume::Open(out));
        ASSERT_TRUE(times);
        EXPECT_EQ(times->Count(), 5u);
    }
}

// Deleting a file that another name (a hard link) keeps frees nothing, nor does deleting a
// symbolic link, whose file stays: the file's size counts as room for the run only when the
// name is its only one.
TEST(RunPreflight, AReplacedFileCountsAsFreedOnlyWhenItHasNoOtherName)
{
    FixtureDir dir;
    const FreeSpaceScope disk(uint64_t(400 * 1024));
    const QString out = dir.Write("old.fft", QByteArray(600 * 1024, 'x'));
    const uint64_t needed = 800 * 1024; // more than the disk has free, less than that with old.fft gone
    const QString refused = "the run needs about 0.8 MB of disk space and the disk holding "
                            + QDir::toNativeSeparators(QFileInfo(out).absolutePath()) + " has 0.4 MB free";
    EXPECT_EQ(RunPreflight::OutputTooLarge(out, needed), "");
    const QString symlink = dir.Path("symlink.fft");
    ASSERT_TRUE(QFile::link(out, symlink));
    EXPECT_EQ(RunPreflight::OutputTooLarge(symlink, needed), "Unable to create FFT file symlink.fft: " + refused);
    ASSERT_EQ(::link(QFile::encodeName(out).constData(), QFile::encodeName(dir.Path("kept.fft")).constData()), 0);
    EXPECT_EQ(RunPreflight::OutputTooLarge(out, needed), "Unable to create FFT file old.fft: " + refused);
}

// The disk fills after the run has written a few lines: the run ends with a message naming
// the file and the cause, never the crash dialog, and the file holds whole lines only.
TEST_F(RunFailures, ADiskThatFillsEndsTheRunWithItsWholeLinesKept)
{
    fulldisk::Install();
    const QString rec = WriteRecording(dir, "long.wav", {.pairs = 3000 * 4096});
    const QString out = dir.Path("full.fft");
    CollectedMessages messages;
    StartRun(window, out, {rec});
    ASSERT_TRUE(window->RunInProgress());
    window->fVirtualVolume->SetCommitInterval(std::chrono::milliseconds(0)); // a commit after every line
    // Line 1 is committed before line 2 begins.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->theReadDataThread->currentTotalLine.load() >= 2; }, 60000));
    fulldisk::Full() = true;
    // The disk has room again before the window reads the file back.
    while (window->theReadDataThread->IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fulldisk::Full() = false;
    ASSERT_TRUE(WaitForRunEnd(window));

    auto volume = VirtualVolume::Open(out);
    ASSERT_TRUE(volume);
    const auto times = TimestampFile::Read(*volume);
    ASSERT_TRUE(times);
    EXPECT_GE(times->Count(), 1u);
    EXPECT_LT(times->Count(), 3000u);
    // Lines after the last commit went with the failure: the message counts what the file holds.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0],
              QString("The processing run has ended: full.fft could not be written (database or disk is full). It "
                      "keeps %1 waterfall %2.")
                  .arg(times->Count())
                  .arg(times->Count() == 1 ? "line" : "lines"));
    EXPECT_EQ(window->windowTitle(), "full.fft");

    for (const QString& name : volume->ChildNames()) {
        if (!name.endsWith(".DAT")) {
            EXPECT_EQ(volume->Child(name).Length(), int64_t(times->Count()) * 200 * 2) << name.toStdString();
        }
    }
}

} // namespace
