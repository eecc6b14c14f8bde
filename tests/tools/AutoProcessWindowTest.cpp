// The directory watcher window, opened the only way the program has, through
// MainWindow::PreStartProcessing, with the real main window, processing thread and signal
// library, and both timers running with shortened periods.
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "app/App.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "mainwindow/ChannelFileNames.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FreeSpaceScope.h"
#include "tests/support/WriterElsewhere.h"
#include "tools/AutoProcessWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int64_t kStart = 1700000000;

App& TheApp() { return *App::Instance(); }

QStringList LogRows(const AutoProcessWindow* window)
{
    QStringList rows;
    for (int i = 0; i < window->Listbox1()->count(); ++i)
        rows << window->Listbox1()->item(i)->text();
    return rows;
}

// Opens the watcher on folder through the main window, as the program would.
AutoProcessWindow* OpenWatcher(MainWindow* main, const QString& folder, const QString& output)
{
    TheApp().prefsMonitorDirectory = folder;
    main->PreStartProcessing(FileReference(output), {"/not/used.wav"}, 200, 200, 4096, true, true, false, {}, false, 1,
                             1, 2);
    return AutoProcessWindow::Existing();
}

class WatcherWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAutoProcessWindow();
        AutoProcessWindow::SetTimerPeriodsForTests(20, 40);
        TheApp().prefsMonitorTime = 2;
        TheApp().prefsDeleteFileAfterProcessing = false;
        main_ = FreshMainWindow();
    }
    void TearDown() override
    {
        if (AutoProcessWindow* window = AutoProcessWindow::Existing())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(WaitForRunEnd(main_));
        AutoProcessWindow::SetTimerPeriodsForTests(0, 0);
        TheApp().prefsDeleteFileAfterProcessing = false;
    }
    MainWindow* main_ = nullptr;
};

// The window as it opens: its size, title and hidden buttons, the log of the start of the
// watch then "Waiting...", the settle time shown unchanged, both timers running.
TEST_F(WatcherWindow, OpensThroughPreStartProcessingAndWatches)
{
    FixtureDir folder;
    folder.Write("present.wav", "x");
    FixtureDir elsewhere;
    TheApp().prefsMonitorTime = -3;
    AutoProcessWindow* window = OpenWatcher(main_, QFileInfo(folder.Path("present.wav")).path(), elsewhere.Path("o.fft"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Auto Process I/Q Files");
    EXPECT_EQ(window->size(), QSize(700, 400));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->PushButtonFirstFile()->isVisible());
    EXPECT_FALSE(window->PushButtonAddFile()->isVisible());
    EXPECT_TRUE(window->PushButtonFirstFile()->isEnabled());
    EXPECT_FALSE(window->PushButtonAddFile()->isEnabled());
    EXPECT_EQ(LogRows(window), (QStringList{"Found 1 files to ignore", "Waiting..."}));
    EXPECT_EQ(window->TextFieldSecsToWait()->text(), "-3");
    EXPECT_EQ(TheApp().prefsMonitorTime, -3);
    EXPECT_TRUE(window->Timer1()->isActive());
    EXPECT_TRUE(window->Timer2()->isActive());
    EXPECT_TRUE(TheApp().autoProcessWindowOpen.load());
    EXPECT_EQ(main_->RemainingTimeLabel()->text(), "0% completed");

    // A second request finds the open window and replaces the stored run.
    main_->PreStartProcessing(FileReference(elsewhere.Path("p.fft")), {}, 300, 200, 4096, true, true, false, {},
                              false, 1, 1, 1);
    EXPECT_EQ(AutoProcessWindow::Existing(), window);
    EXPECT_EQ(window->watch.storedRun.displayWidth, 300);
    EXPECT_EQ(LogRows(window).last(), "Waiting...");
    EXPECT_EQ(LogRows(window).size(), 3);

    window->close();
    EXPECT_FALSE(TheApp().autoProcessWindowOpen.load());
}

// No folder set: nothing logged, no timer; a missing folder shows "Not set". Without the
// test hook the timers keep their usual periods.
TEST_F(WatcherWindow, WithoutAFolderNothingIsWatched)
{
    AutoProcessWindow::SetTimerPeriodsForTests(0, 0);
    for (const QString& setting : {QString(), QStringLiteral("/no/such/folder")}) {
        AutoProcessWindow* window = OpenWatcher(main_, setting, "/tmp/unused.fft");
        ASSERT_TRUE(window);
        EXPECT_EQ(window->Timer1()->interval(), 1000);
        EXPECT_EQ(window->Timer2()->interval(), 5000);
        EXPECT_EQ(window->LabelDirectory()->text(), setting.isEmpty() ? "-" : "Not set");
        EXPECT_EQ(LogRows(window), QStringList{"Waiting..."});
        EXPECT_FALSE(window->Timer1()->isActive());
        EXPECT_FALSE(window->Timer2()->isActive());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Choosing a folder restarts the watch on it: the log starts again with its present files
// and the setting follows; a cancelled dialog or a chosen file changes nothing.
TEST_F(WatcherWindow, ChoosingAFolderRestartsTheWatch)
{
    AutoProcessWindow* window = OpenWatcher(main_, QString(), "/tmp/unused.fft");
    ASSERT_TRUE(window);
    FixtureDir folder;
    const QString file = folder.Write("one.wav", "1");
    folder.Write("two.wav", "2");
    const QString dirPath = QFileInfo(file).path();
    for (const QString& answer : {QString(), file}) {
        window->chooseFolder = [&] { return answer; };
        window->PushButtonDirectory_Action();
        EXPECT_TRUE(TheApp().prefsMonitorDirectory.isEmpty());
        EXPECT_EQ(LogRows(window), QStringList{"Waiting..."});
        EXPECT_FALSE(window->Timer2()->isActive());
    }
    window->chooseFolder = [&] { return dirPath; };
    window->PushButtonDirectory_Action();
    EXPECT_EQ(TheApp().prefsMonitorDirectory, dirPath);
    EXPECT_EQ(window->LabelDirectory()->text(), dirPath);
    EXPECT_EQ(LogRows(window), QStringList{"Found 2 files to ignore"});
    EXPECT_TRUE(window->Timer1()->isActive());
    EXPECT_TRUE(window->Timer2()->isActive());
}

// Every edit of the seconds field stores the whole number its text begins with.
TEST_F(WatcherWindow, SecondsFieldStoresTheLeadingWholeNumber)
{
    AutoProcessWindow* window = OpenWatcher(main_, QString(), "/tmp/unused.fft");
    const struct {
        const char* text;
        int64_t seconds;
    } cases[] = {{"12.9", 12}, {"-3", -3}, {"30 s", 30}, {"-0.5", 0}, {"s30", 0}, {"", 0}, {"4294967296", 4294967296}};
    for (const auto& c : cases) {
        TheApp().prefsMonitorTime = 77;
        window->TextFieldSecsToWait()->setText(c.text);
        EXPECT_EQ(TheApp().prefsMonitorTime, c.seconds) << c.text;
    }
}

// The first settled recording starts the run alone with I/Q pair 1, whatever list and pair
// the request gave; the buttons switch.
TEST_F(WatcherWindow, TheFirstRecordingStartsTheRunAlone)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    const QString dirPath = QFileInfo(folder.Write("old.txt", "o")).path();
    AutoProcessWindow* window = OpenWatcher(main_, dirPath, elsewhere.Path("out.fft"));
    ASSERT_TRUE(window);
    const QString rec = WriteRecording(folder, "a.wav", RecordingSpec{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return main_->RunInProgress(); }, 10000));
    EXPECT_EQ(main_->theReadDataThread->filesToOpen, QStringList{rec});
    EXPECT_EQ(main_->theReadDataThread->iqChannelNum, 0);
    EXPECT_TRUE(main_->theReadDataThread->waitsForQueuedRecordings);
    EXPECT_TRUE(LogRows(window).contains("Processing first file a.wav"));
    EXPECT_FALSE(window->PushButtonFirstFile()->isEnabled());
    EXPECT_TRUE(window->PushButtonAddFile()->isEnabled());

    // What is still queued when the watcher closes is dropped, never kept for a later run.
    EXPECT_TRUE(TheApp().runFlags.QueueNewFile(folder.Path("later.wav")));
    window->close();
    EXPECT_FALSE(TheApp().runFlags.QueueNewFile(folder.Path("later.wav")));
    EXPECT_TRUE(WaitForRunEnd(main_, 20000));
}

// The hidden buttons: "First" starts the run with the chosen recording, "Add" queues the
// chosen ones earliest start first, and both count their files as found, so the scan never
// hands them on again.
TEST_F(WatcherWindow, HiddenButtonsHandOnChosenRecordingsOnce)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    const QString dirPath = QFileInfo(folder.Write("old.txt", "o")).path();
    AutoProcessWindow* window = OpenWatcher(main_, dirPath, elsewhere.Path("out.fft"));
    ASSERT_TRUE(window);
    const QString first = WriteRecording(folder, "first.wav", RecordingSpec{kStart});
    window->chooseFirstFile = [&] { return first; };
    window->PushButtonFirstFile_Action();
    ASSERT_TRUE(main_->RunInProgress());
    EXPECT_FALSE(window->PushButtonFirstFile()->isEnabled());

    const QStringList chosen = {WriteRecording(folder, "x.wav", RecordingSpec{kStart + 30}),
                                WriteRecording(folder, "y.wav", RecordingSpec{kStart + 10}),
                                WriteRecording(folder, "z.wav", RecordingSpec{kStart + 20})};
    window->chooseFiles = [&] { return chosen; };
    window->PushButtonAddFile_Action();
    EXPECT_EQ(LogRows(window).filter("Processing").join("|"),
              "Processing first file first.wav|Processing file y.wav|Processing file z.wav|Processing file x.wav");

    // Several scans later nothing more was handed on.
    QTest::qWait(200);
    EXPECT_FALSE(window->watch.Watching());
    EXPECT_EQ(LogRows(window).filter("Processing").size(), 4);
    window->close();
    EXPECT_TRUE(WaitForRunEnd(main_, 20000));
}

// Stray files in the watched folder: a picture, a pipe, and the run's own FFT file, whose path
// the run was given through a link to the folder. The first two are logged and skipped, the
// FFT file is never taken for a recording, and the watcher goes on to the next recording; the
// run ends with no message.
TEST_F(WatcherWindow, StrayFilesAreSkippedAndTheWatchGoesOn)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    const QString dirPath = QFileInfo(folder.Write("old.txt", "o")).path();
    const QString link = elsewhere.Path("link");
    ASSERT_TRUE(QFile::link(dirPath, link));
    CollectedMessages messages;
    AutoProcessWindow* window = OpenWatcher(main_, dirPath, link + "/out.fft");
    ASSERT_TRUE(window);
    WriteRecording(folder, "a.wav", RecordingSpec{kStart});
    ASSERT_TRUE(QTest::qWaitFor([&] { return main_->RunInProgress(); }, 10000));
    ASSERT_TRUE(QFile::exists(folder.Path("out.fft")));

    folder.Write("b-picture.png", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(200 * 1024, 'p'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.Path("c-pipe")).constData(), 0600), 0);
    WriteRecording(folder, "d.wav", RecordingSpec{kStart + 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogRows(window).contains("Processing file d.wav"); }, 20000))
        << LogRows(window).join("\n").toStdString();
    QTest::qWait(300); // scans enough to have come to out.fft
    const QStringList rows = LogRows(window);
    EXPECT_TRUE(rows.contains("b-picture.png is not an I/Q recording this program reads (No RIFF Field), skipped"))
        << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.contains("c-pipe is not a file, skipped")) << rows.join("\n").toStdString();
    EXPECT_EQ(rows.filter("out.fft").size(), 0) << rows.join("\n").toStdString();
    EXPECT_EQ(rows.filter("Processing").join("|"), "Processing first file a.wav|Processing file d.wav");

    // Both recordings and the pause between them, before the watcher lets the run go.
    const double delta = 4096.0 / 48000;
    const uint64_t lines = 5 + uint64_t((2 - 5 * delta) / delta) + 5;
    EXPECT_TRUE(QTest::qWaitFor([&] { return main_->theReadDataThread->currentTotalLine.load() >= lines; }, 20000));
    window->close();
    ASSERT_TRUE(WaitForRunEnd(main_, 20000));
    EXPECT_EQ(messages.texts, QStringList());
    const auto times = TimestampFile::Read(*VirtualVolume::Open(folder.Path("out.fft")));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->Count(), lines);
}

// The watcher's first recording starts its run, which then takes the recordings still to
// come. One the run would leave out (no sample rate) starts nothing: the old output stays, the
// message says why and the next new file tries again. One too short for a line starts the
// run: its pairs complete the first line of the recording after it.
TEST_F(WatcherWindow, OnlyAFirstRecordingTheRunWouldLeaveOutIsRefused)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    const QString output = elsewhere.Write("watched.fft", "an earlier output");
    CollectedMessages messages;
    AutoProcessWindow* window = OpenWatcher(main_, folder.Path(""), output);
    ASSERT_TRUE(window);
    const QString noRate = WriteRecording(folder, "a-no-rate.wav", {.startUnix = kStart, .rate = 0});
    const QString refused = "Processing did not start; the next new file will try again";
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogRows(window).contains(refused); }, 20000))
        << LogRows(window).join("\n").toStdString();
    EXPECT_EQ(messages.texts, QStringList("Nothing was processed. The run can take none of these I/Q files:\n"
                                          + QDir::toNativeSeparators(noRate) + " has a sample rate of 0"));
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an earlier output");

    WriteRecording(folder, "b-short.wav", {.startUnix = kStart, .pairs = 1000});
    WriteRecording(folder, "c-whole.wav", {.startUnix = kStart});
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogRows(window).contains("Processing file c-whole.wav"); }, 20000))
        << LogRows(window).join("\n").toStdString();
    EXPECT_EQ(LogRows(window).filter("Processing").join("|"),
              "Processing first file a-no-rate.wav|" + refused + "|Processing first file b-short.wav|Processing file "
                                                                 "c-whole.wav");
    // 1000 + 5 x 4096 pairs: five lines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main_->theReadDataThread->currentTotalLine.load() >= 5; }, 20000));
    window->close();
    ASSERT_TRUE(WaitForRunEnd(main_, 20000));
    EXPECT_EQ(messages.texts.size(), 1);
    const auto times = TimestampFile::Read(*VirtualVolume::Open(output));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->Count(), 5u);
}

// End to end: a folder holding one recording already; a complete recording, one that keeps
// growing over several settle periods, and a third are each processed once, in order, into
// the one FFT file, which reopens once the watcher is closed; with delete-after on, the
// three go and the older one stays.
TEST_F(WatcherWindow, NewRecordingsAreProcessedIntoOneFile)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    FixtureDir staging;
    TheApp().prefsDeleteFileAfterProcessing = true;
    TheApp().prefsMonitorTime = 3;
    const QString old = WriteRecording(folder, "0-old.wav", RecordingSpec{kStart - 100});
    const QString output = elsewhere.Path("watched.fft");
    AutoProcessWindow* window = OpenWatcher(main_, QFileInfo(old).path(), output);
    ASSERT_TRUE(window);

    // The growing one is written here in full, then copied into the folder piece by piece.
    RecordingSpec growing{kStart + 5};
    growing.pairs = 8 * 4096;
    QFile full(WriteRecording(staging, "b-growing.wav", growing));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray grownBytes = full.readAll();
    const int pieces = 4;
    const qsizetype header = 158;
    const qsizetype pieceBytes = (grownBytes.size() - header) / pieces;
    const QString growingPath = folder.Write("b-growing.wav", grownBytes.left(header + pieceBytes));

    const QString first = WriteRecording(folder, "a-complete.wav", RecordingSpec{kStart});
    RecordingSpec thirdSpec{kStart + 10};
    thirdSpec.pairs = 3 * 4096;
    const QString third = WriteRecording(folder, "c-third.wav", thirdSpec);

    // Each time the growing one has stood still for one settle test, the next piece lands.
    int written = 1;
    bool shot = false;
    QTimer grower;
    QObject::connect(&grower, &QTimer::timeout, [&] {
        const AutoProcessWatch& w = window->watch;
        if (written >= pieces || w.newlyFoundFileToMonitor.Name() != "b-growing.wav"
            || w.newlyFoundFileNotChangedSeconds < 1)
            return;
        if (!shot && !qEnvironmentVariableIsEmpty("VANTOREL_SHOTS")) {
            shot = true;
            window->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/watcher-watching.png");
        }
        QFile f(growingPath);
        ASSERT_TRUE(f.open(QIODevice::Append));
        const qsizetype end = written + 1 == pieces ? grownBytes.size() : header + (written + 1) * pieceBytes;
        f.write(grownBytes.mid(header + written * pieceBytes, end - header - written * pieceBytes));
        ++written;
    });
    grower.start(2);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !QFile::exists(first) && !QFile::exists(growingPath) && !QFile::exists(third); }, 60000))
        << LogRows(window).join("\n").toStdString();
    EXPECT_EQ(written, pieces);
    EXPECT_TRUE(QFile::exists(old));
    const QStringList rows = LogRows(window);
    EXPECT_EQ(rows.filter("Processing").join("|"),
              "Processing first file a-complete.wav|Processing file b-growing.wav|Processing file c-third.wav");
    EXPECT_TRUE(window->LabelStatus()->text().startsWith("Status: "));

    window->close();
    ASSERT_TRUE(WaitForRunEnd(main_, 20000));
    EXPECT_EQ(main_->fVirtualFile.NativePath(), output);

    auto volume = VirtualVolume::Open(output);
    ASSERT_TRUE(volume);
    const auto ts = TimestampFile::Read(*volume);
    ASSERT_TRUE(ts);
    const double delta = 4096.0 / 48000;
    const uint64_t lines[] = {5, 8, 3};
    const int64_t gap12 = int64_t((5 - 5 * delta) / delta);
    const int64_t gap23 = int64_t((5 - 8 * delta) / delta);
    ASSERT_EQ(ts->Count(), uint64_t(5 + gap12 + 8 + gap23 + 3));
    EXPECT_EQ(ts->Time(0), uint32_t(kStart));
    EXPECT_EQ(ts->Time(lines[0] + gap12), uint32_t(kStart + 5));
    EXPECT_EQ(ts->Time(lines[0] + gap12 + lines[1] + gap23), uint32_t(kStart + 10));

    // Every channel holds a line per time; gap lines lie only between the recordings.
    const double firstChannel = main_->theReadDataThread->theFrequencies.at(0)->frequency;
    const MemoryBlock values = ChannelFile::ReadLines(volume->Child(ChannelFileName(firstChannel)), 200);
    ASSERT_EQ(values.Size(), ts->Count() * 200 * 2);
    int64_t gapLines = 0;
    for (uint64_t k = 0; k < ts->Count(); ++k)
        gapLines += values.Int16Value(k * 400) == -32767 ? 1 : 0;
    EXPECT_EQ(gapLines, gap12 + gap23);
}

// A recorder that pauses longer than the settle time still has its file open: the file is
// processed, but kept, and the watcher's log says why.
TEST_F(WatcherWindow, ARecordingItsWriterStillHoldsIsKeptAndTheLogSaysWhy)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    TheApp().prefsDeleteFileAfterProcessing = true;
    TheApp().prefsMonitorTime = 1;
    AutoProcessWindow* window = OpenWatcher(main_, folder.Path(""), elsewhere.Path("watched.fft"));
    ASSERT_TRUE(window);
    const QString paused = WriteRecording(folder, "paused.wav", RecordingSpec{kStart});
    WriterElsewhere writer(paused);
    ASSERT_TRUE(writer.Holding());

    const QString why = "paused.wav was not deleted: another program has it open";
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogRows(window).contains(why); }, 30000))
        << LogRows(window).join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(paused));
    if (!qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
        window->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/watcher-kept.png");
    window->close();
    EXPECT_TRUE(WaitForRunEnd(main_, 20000));
}

// A recorder that writes part of its header and pauses past the settle time: its file is
// skipped as unreadable, logged once while it stays so, and processed once the rest lands.
TEST_F(WatcherWindow, ARecordingSkippedWhileItWasUnreadableIsTakenOnceItIsWhole)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    FixtureDir staging;
    QFile whole(WriteRecording(staging, "rec.wav", RecordingSpec{kStart}));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    AutoProcessWindow* window = OpenWatcher(main_, folder.Path(""), elsewhere.Path("watched.fft"));
    ASSERT_TRUE(window);
    const QString path = folder.Write("rec.wav", bytes.left(100));
    const QRegularExpression skip("^rec\\.wav is not an I/Q recording.*, skipped$");
    const auto skipped = [&] { return LogRows(window).filter(skip); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !skipped().isEmpty(); }, 20000))
        << LogRows(window).join("\n").toStdString();
    QTest::qWait(300); // many scans and settle tests
    EXPECT_EQ(skipped().size(), 1) << LogRows(window).join("\n").toStdString();
    EXPECT_FALSE(main_->RunInProgress());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_EQ(f.write(bytes.mid(100)), bytes.size() - 100);
    f.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main_->RunInProgress(); }, 20000))
        << LogRows(window).join("\n").toStdString();
    EXPECT_TRUE(LogRows(window).contains("Processing first file rec.wav"));
    EXPECT_EQ(skipped().size(), 1);
    window->close();
    EXPECT_TRUE(WaitForRunEnd(main_, 20000));
}

// A queued recording that starts a month after the last one would need its month of gap lines
// on a disk that has not the room: it is left out before it writes a line and kept, the log
// says why, and the run goes on with the next recording.
TEST_F(WatcherWindow, AQueuedRecordingWhoseGapLinesWouldNotFitIsLeftOutAndKept)
{
    FixtureDir folder;
    FixtureDir elsewhere;
    TheApp().prefsDeleteFileAfterProcessing = true;
    const FreeSpaceScope fiftyMb(50 * 1024 * 1024);
    AutoProcessWindow* window = OpenWatcher(main_, folder.Path(""), elsewhere.Path("watched.fft"));
    ASSERT_TRUE(window);
    const QString first = WriteRecording(folder, "a-first.wav", RecordingSpec{kStart});
    ASSERT_TRUE(QTest::qWaitFor([&] { return main_->RunInProgress(); }, 10000));
    const QString far = WriteRecording(folder, "b-far.wav", RecordingSpec{kStart + 30 * 86400});
    const QRegularExpression kept("^b-far\\.wav was left out and kept: ");
    const auto leftOut = [&] { return LogRows(window).filter(kept); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !leftOut().isEmpty(); }, 20000))
        << LogRows(window).join("\n").toStdString();
    const QString why = leftOut().first();
    EXPECT_TRUE(why.startsWith("b-far.wav was left out and kept: the output's disk has 50.0 MB free and it needs "
                               "about "))
        << why.toStdString();
    EXPECT_TRUE(why.endsWith(" gap lines before it, and its 5 lines)")) << why.toStdString();
    const QString near = WriteRecording(folder, "c-near.wav", RecordingSpec{kStart + 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(near) && !QFile::exists(first); }, 20000))
        << LogRows(window).join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(far));
    EXPECT_EQ(LogRows(window).filter("Processing").join("|"),
              "Processing first file a-first.wav|Processing file b-far.wav|Processing file c-near.wav");
    if (!qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
        window->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/watcher-no-room.png");

    const double delta = 4096.0 / 48000;
    const uint64_t lines = 5 + uint64_t((2 - 5 * delta) / delta) + 5;
    window->close();
    ASSERT_TRUE(WaitForRunEnd(main_, 20000));
    const auto times = TimestampFile::Read(*VirtualVolume::Open(elsewhere.Path("watched.fft")));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->Count(), lines);
}

} // namespace
