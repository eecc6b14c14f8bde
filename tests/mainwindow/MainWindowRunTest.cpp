// Processing runs started from the main window, over recordings the tests write, through the
// real processing thread, signal library and container; and opening the files they make.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/ScopedMount.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <unistd.h>
#include <gtest/gtest.h>

// The same QString printer for GoogleTest failure messages in this file.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Returns the whole contents of a file, or an empty array when it cannot be opened, so a removed
// file compares as empty.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every channel of a finished file holds one line per entry of "TIMESTAMP.DAT".
void ExpectComplete(const QString& path, int64_t displayWidth)
{
    // Checks a finished FFT file. Every child whose name does not end in ".DAT" (the channels, as
    // opposed to IQFILES.DAT and TIMESTAMP.DAT) must hold one line per timestamp, with lines
    // counted from its length at displayWidth.
    auto volume = VirtualVolume::Open(path);
    ASSERT_TRUE(volume);
    const auto times = TimestampFile::Read(*volume);
    ASSERT_TRUE(times);
    EXPECT_GT(times->Count(), 0u);
    for (const QString& name : volume->ChildNames()) {
        if (!name.endsWith(".DAT")) {
            EXPECT_EQ(ChannelFile::LineCount(volume->Child(name).Length(), displayWidth), times->Count())
                << name.toStdString();
        }
    }
}

// Each test gets a fresh fixture directory and a fresh main window, made as the fixture is built.
class MainWindowRun : public ::testing::Test {
protected:
    void TearDown() override
    {
        // TearDown runs before the members are destroyed. A run still going is therefore waited
        // for while its directory still exists, and the run flags must then be clear.
        EXPECT_TRUE(WaitForRunEnd(window));
        EXPECT_FALSE(App::Instance()->runFlags.RunActive());
    }

    FixtureDir dir;
    MainWindow* window = FreshMainWindow();
};

TEST_F(MainWindowRun, WritesTheFftFileInStartOrderAndShowsIt)
{
    // Listed B, A, C; A starts first. B, listed first, gives the band: 990 to 1010 kHz.
    const QString b = WriteRecording(dir, "b.wav", {.startUnix = 1700000001});
    // a starts a second before b and has a different centre, yet b, listed first, still sets the
    // band.
    const QString a = WriteRecording(dir, "a.wav", {.startUnix = 1700000000, .centreHz = 600000});
    const QString c = WriteRecording(dir, "c.wav", {.startUnix = 1700000002});
    const QString out = dir.Path("night.fft");
    // The recordings are listed in the order b, a, c.
    StartRun(window, out, {b, a, c});

    ASSERT_TRUE(window->RunInProgress());
    EXPECT_EQ(window->RemainingTimeLabel()->text(), "0% completed");
    EXPECT_FALSE(window->readThreadProgressBar()->isHidden());
    EXPECT_FALSE(window->totalReadProgressBar()->isHidden());
    EXPECT_TRUE(window->positionLabel()->isHidden());
    EXPECT_TRUE(window->PopupMenuTimestampInterval()->isHidden());
    // 5 lines each and the 6 gap lines of each pause: the lines the run writes.
    EXPECT_EQ(window->theReadDataThread->totalNumberOfLines, 27u);
    // The thread opens the recordings sorted by start time, not in the listed order.
    EXPECT_EQ(window->theReadDataThread->filesToOpen, QStringList({a, b, c}));
    ASSERT_TRUE(WaitForRunEnd(window));

    auto volume = VirtualVolume::Open(out);
    ASSERT_TRUE(volume);
    // Both edges of the band are kept; 9 and 10 kHz channels merge in order.
    const QStringList channels = {"00990.000", "00999.000", "01000.000", "01008.000", "01010.000"};
    // The two .DAT files come first, then one child per channel in frequency order.
    EXPECT_EQ(volume->ChildNames(), QStringList({"IQFILES.DAT", "TIMESTAMP.DAT"}) + channels);
    // The request's order, each with its own times.
    const auto records = IqFilesFile::Read(*volume);
    ASSERT_TRUE(records);
    // The records keep the listed order b, a, c, and each spans one second from its own start.
    const std::vector<IqFileRecord> expected = {{FileReference(b).NativePath(), 1700000001, 1700000002},
                                                {FileReference(a).NativePath(), 1700000000, 1700000001},
                                                {FileReference(c).NativePath(), 1700000002, 1700000003}};
    EXPECT_EQ(*records, expected);
    // Processed earliest first: the first line is A's start and times never go back.
    const auto times = TimestampFile::Read(*volume);
    ASSERT_TRUE(times);
    // Both widths in the header are 200.
    EXPECT_EQ(times->freqWidth, 200u);
    EXPECT_EQ(times->displayWidth, 200u);
    ASSERT_EQ(times->Count(), 27u);
    EXPECT_EQ(times->Time(0), 1700000000u);
    // Times must never decrease from one line to the next, running from a's start to c's.
    for (uint64_t k = 1; k < times->Count(); ++k)
        EXPECT_LE(times->Time(k - 1), times->Time(k)) << k;
    EXPECT_EQ(times->Time(times->Count() - 1), 1700000002u);
    // The volume is closed before ExpectComplete opens the file again.
    volume.reset();
    ExpectComplete(out, 200);

    // The window shows the new file's first channel.
    EXPECT_EQ(window->windowTitle(), "night.fft");
    // Two fixed items, then one item per channel with its trailing decimals dropped: "00990.000"
    // shows as "990 kHz".
    EXPECT_EQ(ChannelsMenuTexts(), QStringList({"Previous Channel", "Next Channel", "990 kHz", "999 kHz", "1000 kHz",
                                                "1008 kHz", "1010 kHz"}));
    ASSERT_TRUE(window->displayFrequency);
    // After the run the first channel, 990 kHz, is selected.
    EXPECT_EQ(window->displayFrequency->frequency, 990);
    EXPECT_EQ(window->nLines, int64_t(times->Count()));
    EXPECT_EQ(window->LabelFreqDisplay()->text(), "990");
    EXPECT_TRUE(window->readThreadProgressBar()->isHidden());
    EXPECT_TRUE(window->totalReadProgressBar()->isHidden());
    EXPECT_TRUE(window->RemainingTimeLabel()->isHidden());
    EXPECT_FALSE(window->positionLabel()->isHidden());
    EXPECT_FALSE(window->PopupMenuTimestampInterval()->isHidden());
    // With the run over, the progress timer is stopped.
    EXPECT_FALSE(window->CheckThreadTimer()->isActive());
    // With a file on view, each item that needs one is enabled.
    window->Event_EnableMenuItems();
    for (const char* item : {"EditCopyWaterfallImage", "FileSaveWaterfallImage", "EditViewNotes", "FileGenerateCSVFile",
                             "EditAutoSetGains"})
        EXPECT_TRUE(MainMenuBar::Shared().Lookup(item)->isEnabled()) << item;

    // Opened again in a new window, the file shows the same.
    window = FreshMainWindow();
    window->OpenFftFile(FileReference(out));
    EXPECT_EQ(window->windowTitle(), "night.fft");
    ASSERT_TRUE(window->displayFrequency);
    EXPECT_EQ(window->displayFrequency->frequency, 990);
    EXPECT_EQ(window->nLines, int64_t(times->Count()));
    // The display widths come from the file's header, 200, while the FFT size stays 1048576.
    EXPECT_EQ(window->theReadDataThread->displayWidth, 200);
    EXPECT_EQ(window->theReadDataThread->DisplayFreqWidth, 200);
    EXPECT_EQ(window->theReadDataThread->fftSize, 1048576u);
    // One path per record in IQFILES.DAT.
    EXPECT_EQ(window->iqFilePaths.size(), 3);
}

TEST_F(MainWindowRun, TheRunsBarShowsThePercentageOfItsLabel)
{
    // 40 x 4096 pairs make the run long enough for the timer to tick.
    const QString a = WriteRecording(dir, "a.wav", {.pairs = 40 * 4096});
    StartRun(window, dir.Path("first.fft"), {a});
    ASSERT_TRUE(WaitForRunEnd(window));
    // A finished run leaves the total bar full.
    ASSERT_EQ(window->totalReadProgressBar()->value(), 100);

    // Each tick, once the window has set both: the label's figure is the bar's.
    int ticks = 0;
    // The check runs on every timer tick; with the window as context, Qt disconnects the lambda
    // when the window is deleted.
    QObject::connect(window->CheckThreadTimer(), &QTimer::timeout, window, [&] {
        ++ticks;
        const QString text = window->RemainingTimeLabel()->text();
        // Takes the figure before '%', caps it at 100, and counts an empty label as 0, so "37%
        // completed" gives 37.
        const int percent = text.isEmpty() ? 0 : std::min(text.section('%', 0, 0).toInt(), 100);
        EXPECT_EQ(window->totalReadProgressBar()->value(), percent) << text.toStdString();
        EXPECT_EQ(window->totalReadProgressBar()->maximum(), 100);
    });
    // A new run starts both bars empty beside its "0% completed".
    StartRun(window, dir.Path("second.fft"), {a});
    // The label and both bars restart at 0, not at the last run's 100.
    EXPECT_EQ(window->RemainingTimeLabel()->text(), "0% completed");
    EXPECT_EQ(window->totalReadProgressBar()->value(), 0);
    EXPECT_EQ(window->readThreadProgressBar()->value(), 0);
    ASSERT_TRUE(WaitForRunEnd(window));
    // At least one tick proves that the check above ran.
    EXPECT_GE(ticks, 1);
}

TEST_F(MainWindowRun, ParametersNoRunCanUseReturnSilently)
{
    const QString rec = WriteRecording(dir, "r.wav", {});
    struct Case {
        int64_t displayWidth;
        double freqWidthHz;
    };
    // Each case breaks one range: display widths 199 and 20001 lie outside 200 to 20000, and
    // frequency widths 9.5 and 5000.5 lie outside 10 to 5000.
    for (const Case& c : {Case{199, 200}, Case{20001, 200}, Case{1024, 9.5}, Case{1024, 5000.5}}) {
        const QString out = dir.Path("refused.fft");
        StartRun(window, out, {rec}, c.displayWidth, c.freqWidthHz);
        EXPECT_FALSE(window->RunInProgress()) << c.displayWidth << " " << c.freqWidthHz;
        // A refused run must not create its output.
        EXPECT_FALSE(QFile::exists(out));
    }
    // An empty output reference is refused as well.
    window->StartProcessing(FileReference(), {rec}, 1024, 200, 4096, true, false, false, {}, false, 1, 1, 1);
    EXPECT_FALSE(window->RunInProgress());
    // The range ends themselves start a run; a fractional width is kept whole in the header.
    for (const Case& c : {Case{200, 10}, Case{20000, 5000}, Case{1024, 150.7}}) {
        // Each file is named by its display width so every case writes its own file: edge200,
        // edge20000 and edge1024.
        const QString out = dir.Path(QString("edge%1.fft").arg(c.displayWidth));
        StartRun(window, out, {rec}, c.displayWidth, c.freqWidthHz);
        ASSERT_TRUE(window->RunInProgress());
        ASSERT_TRUE(WaitForRunEnd(window));
        const auto times = TimestampFile::Read(*VirtualVolume::Open(out));
        ASSERT_TRUE(times);
        EXPECT_EQ(times->freqWidth, uint32_t(c.freqWidthHz));
    }
}

TEST_F(MainWindowRun, RefusedRequestsChangeNothing)
{
    const QString rec = WriteRecording(dir, "r.wav", {});
    // A snapshot, so the refusal can be shown to leave the recording unchanged byte for byte.
    const QByteArray recBytes = Bytes(rec);
    // Gathers the message texts that the checks below compare.
    CollectedMessages messages;

    // The output is one of the recordings.
    StartRun(window, rec, {rec});
    EXPECT_FALSE(window->RunInProgress());
    // The message names only the file name of the clash.
    EXPECT_EQ(messages.texts, QStringList("r.wav is one of the I/Q files to be processed, please select another filename"));
    EXPECT_EQ(Bytes(rec), recBytes);

    // The output is the open FFT file, named another way.
    const QString shown = dir.Path("shown.fft");
    StartRun(window, shown, {rec});
    ASSERT_TRUE(WaitForRunEnd(window));
    const QByteArray shownBytes = Bytes(shown);
    // A symbolic link, so alias.fft is the open shown.fft under another name.
    ASSERT_TRUE(QFile::link(shown, dir.Path("alias.fft")));
    messages.texts.clear();
    StartRun(window, dir.Path("alias.fft"), {rec});
    // It is refused as the open file although the name differs, and the open file is neither
    // rewritten nor replaced.
    EXPECT_EQ(messages.texts, QStringList("This file is already open, please select another filename"));
    EXPECT_EQ(Bytes(shown), shownBytes);
    EXPECT_EQ(window->windowTitle(), "shown.fft");

    // A second run while one is going.
    const QString longer = WriteRecording(dir, "long.wav", {.pairs = 3000 * 4096});
    // 3000 x 4096 pairs keep the first run going while the second one is asked for.
    StartRun(window, dir.Path("first.fft"), {longer});
    ASSERT_TRUE(window->RunInProgress());
    messages.texts.clear();
    StartRun(window, dir.Path("second.fft"), {rec});
    ASSERT_EQ(messages.texts.size(), 1);
    // Only the start of the message is fixed.
    EXPECT_TRUE(messages.texts[0].startsWith("A processing run is already in progress."));
    EXPECT_FALSE(QFile::exists(dir.Path("second.fft")));
    // Both flags are set so that the run ends early.
    App::Instance()->shouldStopProcessingAllFiles = true;
    App::Instance()->shouldStopProcessingCurrentFile = true;
    ASSERT_TRUE(WaitForRunEnd(window));
    // The output of the stopped run is still what the window shows.
    EXPECT_EQ(window->windowTitle(), "first.fft");

    // A folder that does not exist.
    messages.texts.clear();
    StartRun(window, dir.Path("missing/out.fft"), {rec});
    // The folder in the message is written with the platform's separators.
    EXPECT_EQ(messages.texts, QStringList("Unable to create FFT file out.fft: the folder "
                                          + QDir::toNativeSeparators(dir.Path("missing")) + " does not exist"));
    EXPECT_FALSE(window->RunInProgress());
    // A refused start leaves no run flag set.
    EXPECT_FALSE(App::Instance()->runFlags.RunActive());
}

TEST_F(MainWindowRun, FileOpenedDuringARunIsNotWrittenAndTheRunEndsShown)
{
    const QString rec = WriteRecording(dir, "r.wav", {});
    const QString other = dir.Path("other.fft");
    StartRun(window, other, {rec});
    ASSERT_TRUE(WaitForRunEnd(window));
    const QByteArray otherBytes = Bytes(other);

    // 4000 x 4096 pairs give the 4000 lines checked at the end.
    const QString longer = WriteRecording(dir, "long.wav", {.pairs = 4000 * 4096});
    const QString out = dir.Path("run.fft");
    StartRun(window, out, {longer});
    // Another file is opened for viewing while the run writes.
    window->OpenFftFile(FileReference(other));
    EXPECT_EQ(window->windowTitle(), "other.fft");
    EXPECT_EQ(window->fVirtualVolume->Path(), other);
    ASSERT_TRUE(window->RunInProgress());
    {
        // The run's own file is not opened a second time while it is written.
        CollectedMessages messages;
        // The run's own output cannot be opened while it is being written: one message, and the
        // view stays on other.fft.
        window->OpenFftFile(FileReference(out));
        EXPECT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(window->windowTitle(), "other.fft");
    }
    ASSERT_TRUE(WaitForRunEnd(window));
    // When the run ends, the view moves to its output.
    EXPECT_EQ(window->windowTitle(), "run.fft");
    EXPECT_EQ(window->fVirtualVolume->Path(), out);
    EXPECT_EQ(window->nLines, 4000);
    // The file that was on view was not written to.
    EXPECT_EQ(Bytes(other), otherBytes);
    ExpectComplete(out, 200);
}

TEST_F(MainWindowRun, NoSaveReplacesTheRunsOutputWhileAnotherFileIsOnView)
{
    const QString small = dir.Path("small.fft");
    StartRun(window, small, {WriteRecording(dir, "r.wav", {})});
    ASSERT_TRUE(WaitForRunEnd(window));
    const QString clash = dir.Path("clash.fft");
    StartRun(window, clash, {WriteRecording(dir, "long.wav", {.pairs = 4000 * 4096})});
    window->OpenFftFile(FileReference(small));
    ASSERT_TRUE(window->RunInProgress());
    ASSERT_EQ(window->windowTitle(), "small.fft");

    // The refusal for a save that would land on the run's output.
    const QString refused = "clash.fft is being written by a processing run, please select another filename";
    // RefusedOutputMessage gives the refusal text for a candidate output without showing it.
    EXPECT_EQ(window->RefusedOutputMessage(FileReference(clash), {}), refused);
    CollectedMessages messages;
    // Reached by other spellings of the same file: another path, a hard link, a bind mount.
    ASSERT_EQ(::link(QFile::encodeName(clash).constData(), QFile::encodeName(dir.Path("hard.fft")).constData()), 0);
    // "./clash.fft" differs from clash.fft only by one path step.
    QStringList spellings{dir.Path("./clash.fft"), dir.Path("hard.fft")};
    // Bind-mounts the directory onto its subfolder bind; when Mounted() is false, that spelling is
    // left out.
    const ScopedMount bind = ScopedMount::Bind(dir.Path(""), dir.Path("bind"));
    if (bind.Mounted())
        spellings << dir.Path("bind/clash.fft");
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        messages.texts.clear();
        // Replaces the save dialog with the spelling under test.
        window->chooseSaveFile = [&](const QString&, const QString&) { return spelling; };
        // The image save gives the first refusal.
        window->_FileSaveWaterfallImage_Action();
        QMenu menu;
        window->CanvasWaterfall_ConstructContextualMenu(&menu, 5, 5);
        // The fourth item of the waterfall's context menu, the CSV save, gives the second refusal.
        window->CanvasWaterfall_ContextualMenuAction(menu.actions()[3]); // Save CSV File
        const QString refusedHere = QFileInfo(spelling).fileName()
                                    + " is being written by a processing run, please select another filename";
        // Each refusal names the file as it was spelled, for example hard.fft.
        EXPECT_EQ(messages.texts, QStringList({refusedHere, refusedHere}));
    }

    messages.texts.clear();
    ASSERT_TRUE(WaitForRunEnd(window));
    // The end of the run must bring no message.
    EXPECT_TRUE(messages.texts.isEmpty()) << "the run ends without a word";
    // Once the run ends, clash.fft is the file on view, so the refusal becomes the open-file one.
    EXPECT_EQ(window->RefusedOutputMessage(FileReference(clash), {}), "This file is already open, please select another filename");
    ExpectComplete(clash, 200);
}

// The output reached by a spelling that no path cleaning or link resolving gives away is still
// the recording, and is never deleted for the run.
TEST_F(MainWindowRun, AnOutputThatIsARecordingByAnotherNameIsRefused)
{
    // The recording sits in a subfolder so that the bind mount below covers it alone.
    QDir().mkpath(dir.Path("real"));
    const QString rec = WriteRecording(dir, "real/r.wav", {});
    const QByteArray recBytes = Bytes(rec);
    // hard.wav shares the recording's data under a name that no path cleaning leads back to.
    ASSERT_EQ(::link(QFile::encodeName(rec).constData(), QFile::encodeName(dir.Path("hard.wav")).constData()), 0);
    QStringList spellings{dir.Path("hard.wav")};
    // Bind-mounts real onto bind; when that fails, the reason is logged and that spelling is
    // skipped.
    const ScopedMount bind = ScopedMount::Bind(dir.Path("real"), dir.Path("bind"));
    if (bind.Mounted())
        spellings << dir.Path("bind/r.wav");
    else
        std::cerr << "bind mount not tried: " << bind.Why().toStdString() << "\n";
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        CollectedMessages messages;
        // Each spelling is tried as the output of a run over the recording itself.
        StartRun(window, spelling, {rec});
        EXPECT_FALSE(window->RunInProgress());
        EXPECT_EQ(messages.texts, QStringList(QFileInfo(spelling).fileName()
                                              + " is one of the I/Q files to be processed, please select another "
                                                "filename"));
        // The recording's bytes must be unchanged.
        EXPECT_EQ(Bytes(rec), recBytes);
    }
}

TEST_F(MainWindowRun, TheEndOfARunWhoseFileWasReplacedSaysSo)
{
    const QString out = dir.Path("run.fft");
    StartRun(window, out, {WriteRecording(dir, "long.wav", {.pairs = 4000 * 4096})});
    ASSERT_TRUE(window->RunInProgress());
    // Another program puts a file of its own in the run's place.
    const QString other = dir.Write("other.txt", "600\n");
    // rename replaces run.fft in one step while the run is still writing it.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(out).constData()), 0);
    CollectedMessages messages;
    ASSERT_TRUE(WaitForRunEnd(window));
    ASSERT_FALSE(messages.texts.isEmpty());
    // The last message must report that the lines are lost.
    EXPECT_TRUE(messages.texts.last().endsWith(
        "run.fft was replaced or removed while the run went on: the waterfall lines shown are in no file and are lost "
        "when another file is opened."))
        << messages.texts.join(" | ").toStdString();
    // No message may claim that the lines are kept.
    EXPECT_FALSE(messages.texts.join(" ").contains("are kept"));
    // The other program's file is left exactly as it was put there.
    EXPECT_EQ(Bytes(out), "600\n");
}

TEST_F(MainWindowRun, ClosingTheWindowStopsTheRunAndKeepsWhatItWrote)
{
    // 20000 x 4096 pairs, far more than can be written before the window is deleted.
    const QString longer = WriteRecording(dir, "long.wav", {.pairs = 20000 * 4096});
    const QString out = dir.Path("cut.fft");
    StartRun(window, out, {longer});
    // A copy of the shared pointer keeps the thread object alive so it can be inspected after the
    // window is gone.
    const std::shared_ptr<ReadDataThread> thread = window->theReadDataThread;
    // Waits up to 60 s for at least two lines, so the run is under way before the window is
    // deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->currentTotalLine.load() >= 2; }, 60000));
    delete window;
    // TearDown then waits on whatever window MainWindow::Instance gives now.
    window = MainWindow::Instance();
    // Deleting the window has stopped the thread.
    EXPECT_FALSE(thread->IsRunning());
    // The thread stopped before writing all 20000 lines.
    EXPECT_LT(thread->currentTotalLine.load(), 20000u);
    // What was written is whole: each channel has one line for every timestamp.
    ExpectComplete(out, 200);
}

// A run that could write no channel (none chosen, or none in the first recording's band, as
// with a recording that gives no band) is refused with why before the file it would replace
// is deleted; the file on show stays on show.
TEST_F(MainWindowRun, ARunThatCanWriteNoChannelIsRefusedAndTheOldOutputStays)
{
    const QString rec = WriteRecording(dir, "r.wav", {});
    // 3000 bytes of 'w' under a .ddc name; the last case shows that such a file gives no band.
    const QString ddc = dir.Write("capture.ddc", QByteArray(3000, 'w'));
    StartRun(window, dir.Path("first.fft"), {rec});
    ASSERT_TRUE(WaitForRunEnd(window));
    ASSERT_TRUE(window->displayFrequency);
    // The channel menu of first.fft, kept to show that the refusals leave it unchanged.
    const QStringList channels = ChannelsMenuTexts();
    // A file at the output path that must survive every refusal.
    const QString out = dir.Write("old.fft", "an earlier output");

    struct Case {
        const char* what;
        QString recording;
        bool nine, ten, custom, ndb;
        std::vector<double> customFreqs;
        QString message;
    };
    const QString noneChosen =
        "Nothing was processed: no channels were chosen (9 kHz, 10 kHz, NDB or custom channels).";
    // Each case reaches the no-channel check a different way; the third case's 1500 kHz lies
    // outside the 990 to 1010 kHz band of r.wav.
    const Case cases[] = {
        {"no channel list ticked", rec, false, false, false, false, {}, noneChosen},
        {"an empty custom list", rec, false, false, true, false, {}, noneChosen},
        {"a custom channel outside the band", rec, false, false, true, false, {1500},
         "Nothing was processed: none of the chosen channels lies in the band of r.wav (990.000 to 1010.000 kHz)."},
        {"a recording that gives no band", ddc, true, true, false, false, {},
         "Nothing was processed: capture.ddc gives no centre frequency or band, so it holds none of the chosen "
         "channels."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollectedMessages messages;
        // StartProcessing returns false when it refuses.
        EXPECT_FALSE(window->StartProcessing(FileReference(out), {c.recording}, 200, 200, 4096, c.nine, c.ten, c.custom,
                                             c.customFreqs, c.ndb, 1, 1, 1));
        EXPECT_EQ(messages.texts, QStringList(c.message));
        // The check comes before the old output is deleted, so its text is still there.
        EXPECT_EQ(Bytes(out), "an earlier output");
        EXPECT_FALSE(window->RunInProgress());
        EXPECT_FALSE(App::Instance()->runFlags.RunActive());
        // first.fft stays on view with its channel and its menu.
        EXPECT_EQ(window->windowTitle(), "first.fft");
        EXPECT_TRUE(window->displayFrequency);
        EXPECT_EQ(ChannelsMenuTexts(), channels);
    }
}

TEST_F(MainWindowRun, NotAnFftFileLeavesTheShownFileAsItWas)
{
    const QString rec = WriteRecording(dir, "r.wav", {});
    const QString good = dir.Path("good.fft");
    StartRun(window, good, {rec});
    ASSERT_TRUE(WaitForRunEnd(window));
    // A snapshot of the good file's state, to compare after the failed opens.
    const QStringList menu = ChannelsMenuTexts();
    const int64_t lines = window->nLines;

    CollectedMessages messages;
    // 5000 bytes of 'x', which do not form an FFT file.
    window->OpenFftFile(FileReference(dir.Write("garbage.fft", QByteArray(5000, 'x'))));
    EXPECT_EQ(messages.texts, QStringList("Not a valid FFT file"));
    window->OpenFftFile(FileReference(dir.Path("missing.fft")));
    // Still only the one message from garbage.fft.
    EXPECT_EQ(messages.texts.size(), 1); // a missing file is passed over in silence
    EXPECT_EQ(window->windowTitle(), "good.fft");
    // The title, the virtual file and the volume all still refer to good.fft.
    EXPECT_EQ(window->fVirtualFile.Name(), "good.fft");
    ASSERT_TRUE(window->fVirtualVolume);
    EXPECT_EQ(window->fVirtualVolume->Path(), good);
    EXPECT_EQ(ChannelsMenuTexts(), menu);
    EXPECT_EQ(window->nLines, lines);
    // The shown file still answers channel selection.
    window->SelectDisplayFrequency(1);
    EXPECT_EQ(window->displayFrequency->frequency, 999);
}

} // namespace
