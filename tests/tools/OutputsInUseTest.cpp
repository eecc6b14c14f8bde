// Every write of the program to one output: a run, Process Direct To CSV, Combine and each save.
// An output another writer holds (another process of the program, a Combine or a direct run of
// this one whose file is not there yet) is refused with the message that names it, and one
// that is no regular file (a FIFO, a device node, named or through a link) is refused without
// being opened; either way the output stays as it was.
#include "CsvToolFixtures.h"
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "app/App.h"
#include "platform/OutputClaim.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/ClaimElsewhere.h"
#include "tools/CombineFftFiles.h"
#include "tools/ProcessFreqListWindow.h"
#include "tools/WindowCsvFrequencyList.h"
#include "tools/WindowProcessToFile.h"
#include "tools/WindowSelectIQFiles.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

// gtest uses this PrintTo for QString arguments, so a failed EXPECT_EQ on a name or message shows
// the text in quotes rather than raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Delivers the deletions already posted. A window that was closed is then really gone before the
// next step asks Existing() or counts files.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare alike. The tests check QFile::exists separately for that reason.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What is at path, links not followed, and where they lead: inode and type of both.
struct Node {
    // Zero inode and type mean lstat failed, that is, nothing is at the path.
    ino_t inode = 0;
    mode_t type = 0;
    // Both target fields stay zero when stat fails, as with a link that leads nowhere.
    ino_t targetInode = 0;
    mode_t targetType = 0;
    // The defaulted comparison covers all four fields, so replacing either the entry or what it
    // leads to fails the check.
    bool operator==(const Node&) const = default;
};

// lstat describes the entry itself and stat follows links. For "to-pipe.fft" the type is S_IFLNK
// and targetType is S_IFIFO. Masking with S_IFMT keeps only the type bits, so a change of
// permissions alone does not count.
Node NodeAt(const QString& path)
{
    struct stat named {}, target {};
    Node node;
    // The two-field assignment also zeroes the target fields, which the stat below fills only when
    // it succeeds.
    if (::lstat(QFile::encodeName(path).constData(), &named) == 0)
        node = {named.st_ino, named.st_mode & S_IFMT};
    if (::stat(QFile::encodeName(path).constData(), &target) == 0) {
        node.targetInode = target.st_ino;
        node.targetType = target.st_mode & S_IFMT;
    }
    return node;
}

struct OutputsInUse : ::testing::Test {
    // Opens shown.fft so the waterfall picture and the single-frequency CSV sites have something
    // to save. Asserting displayFrequency confirms the open took before any site relies on it.
    void SetUp() override
    {
        SetNoFileDefaults(*App::Instance());
        main = FreshMainWindow();
        main->OpenFftFile(FileReference(WriteFftFile(dir.Path("shown.fft"), {{"00530.000", -60}})));
        ASSERT_TRUE(main->displayFrequency);
        recording = WriteRecording(dir, "r.wav", {});
        list = dir.Write("list.txt", "530\n");
        fft1 = WriteFftFile(dir.Path("a.fft"), {{"00530.000", -60}});
        fft2 = WriteFftFile(dir.Path("b.fft"), {{"00530.000", -50}});
    }
    void TearDown() override
    {
        // Tools are closed first, which ends a direct run. A main-window run is then let end
        // before its window is deleted.
        CloseTools();
        EXPECT_TRUE(WaitForRunEnd(main));
        delete MainWindow::Existing();
        FlushDeletes();
    }
    // Called between cases so each site starts with fresh tool windows and no chooser hooks left
    // from the previous target. The processing window is closed rather than deleted, because
    // closing it ends its run and gives the run claim back.
    static void CloseTools()
    {
        if (WindowProcessToFile* window = WindowProcessToFile::Existing())
            window->close();
        delete ProcessFreqListWindow::Existing();
        delete WindowCsvFrequencyList::Existing();
        delete WindowSelectIQFiles::Existing();
        FlushDeletes();
    }

    // A Combine of two FFT files into output, started; its copies wait for their ticks.
    std::shared_ptr<CombineFftFiles> StartCombine(const QString& output)
    {
        // CombineFiles only starts the work. The queue is emptied by calling Timer1_Action by
        // hand, and the returned pointer keeps the Combine, and its hold on output, alive until
        // the last copy goes.
        auto merge = std::make_shared<CombineFftFiles>();
        merge->SetFile(1, fft1);
        merge->SetFile(2, fft2);
        merge->SetOutput(output);
        merge->CombineFiles();
        return merge;
    }

    FixtureDir dir;
    MainWindow* main = nullptr;
    QString recording;
    QString list;
    QString fft1, fft2;
};

// One write to target of each kind; every one that starts is taken to its end.
struct Site {
    const char* name;
    bool startsARun; // refused with the one-run-at-a-time message while a direct run goes
    // Performs one write to target and drives it to completion, so the output can be compared as
    // soon as the call returns.
    std::function<void(OutputsInUse&, const QString& target)> write;
};

std::vector<Site> Sites()
{
    return {
        {"a run", true,
         [](OutputsInUse& t, const QString& target) {
             t.main->StartProcessing(FileReference(target), {t.recording}, 200, 200, 4096, true, true, false, {}, false,
                                     1, 1, 1);
             // Waiting here means a finished or refused run leaves no claim behind for the next
             // site.
             EXPECT_TRUE(WaitForRunEnd(t.main));
         }},
        {"Process Direct To CSV", true,
         [](OutputsInUse& t, const QString& target) {
             WindowSelectIQFiles* dialog = WindowSelectIQFiles::Instance();
             // These hooks stand in for the file dialogs for the duration of this write.
             dialog->chooseRecordings = [&] { return QStringList{t.recording}; };
             dialog->chooseOutputFile = [&] { return target; };
             dialog->chooseFrequencyFile = [&] { return t.list; };
             dialog->AddFilesPushButton_Action();
             dialog->setOutputFilePushButton_Action();
             dialog->PushButtonSetFreqs_Action();
             // Process closes the selection dialog and opens the processing window. The loop pumps
             // events until that run stops; when Process was refused, no window exists and the
             // loop does not run.
             dialog->processPushButton()->click();
             FlushDeletes();
             for (WindowProcessToFile* run = WindowProcessToFile::Existing(); run && run->RunGoing();)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
         }},
        {"Combine", false,
         [](OutputsInUse& t, const QString& target) {
             const auto merge = t.StartCombine(target);
             // The Combine's ticks are driven by hand until its queue is empty, so the write ends
             // without waiting on a timer.
             while (!merge->QueueEmpty())
                 merge->Timer1_Action();
         }},
        {"waterfall picture", false,
         [](OutputsInUse& t, const QString& target) {
             t.main->chooseSaveFile = [&](const QString&, const QString&) { return target; };
             t.main->_FileSaveWaterfallImage_Action();
         }},
        {"single-frequency CSV", false,
         [](OutputsInUse& t, const QString& target) {
             t.main->chooseSaveFile = [&](const QString&, const QString&) { return target; };
             QMenu menu;
             // Builds the waterfall's context menu at canvas point (5, 0). value(3) yields a null
             // action if the menu has fewer than four entries.
             EXPECT_TRUE(t.main->CanvasWaterfall_ConstructContextualMenu(&menu, 5, 0));
             t.main->CanvasWaterfall_ContextualMenuAction(menu.actions().value(3));
         }},
        {"Generate CSV File", false,
         [](OutputsInUse& t, const QString& target) {
             ProcessFreqListWindow* tool = ProcessFreqListWindow::Instance();
             tool->chooseListFile = [&] { return t.list; };
             tool->chooseCsvFile = [&] { return target; };
             tool->PushButton1()->click();
             // The state machine is stepped by hand. The guard stops after 100 steps so a machine
             // that never stops cannot hang the test.
             for (int guard = 0; tool->TimerStateMachine()->isActive() && guard < 100; ++guard)
                 tool->TimerStateMachine_Action();
         }},
        {"frequency list", false,
         [](OutputsInUse&, const QString& target) {
             WindowCsvFrequencyList* tool = WindowCsvFrequencyList::Instance();
             tool->AddFrequency(530);
             tool->chooseSaveFile = [&] { return target; };
             tool->PushButtonSave()->click();
         }},
    };
}

// Another writer of target.
struct Holder {
    const char* what;
    bool elsewhere; // in another process
    bool directRun; // holds the run claim too
    // Holds target for as long as the returned object lives.
    std::function<std::shared_ptr<void>(OutputsInUse&, const QString& target)> hold;
};

std::vector<Holder> Holders()
{
    return {
        {"another process of the program", true, false,
         [](OutputsInUse& t, const QString& target) {
             t.dir.Write(QFileInfo(target).fileName(), "the other process's file");
             // Held() being false would mean the other process never took the output, and the case
             // would then test nothing.
             auto other = std::make_shared<ClaimElsewhere>(target);
             EXPECT_TRUE(other->Held());
             return other;
         }},
        {"a Combine of this process, its new file beside the output", false, false,
         [](OutputsInUse& t, const QString& target) { return std::shared_ptr<void>(t.StartCombine(target)); }},
        {"a direct run of this process, its new file beside the output", false, true,
         [](OutputsInUse& t, const QString& target) {
             WindowProcessToFile* window = WindowProcessToFile::Instance();
             // The direct run takes the run claim as well, which is why run-starting sites are
             // skipped for this holder.
             window->StartProcessing(FileReference(target), {FileReference(t.recording)}, 4096,
                                     FileReference(t.list), 50);
             EXPECT_TRUE(window->RunGoing());
             // The null pointer owns nothing; the deleter runs when the last copy dies. It closes
             // the window, which ends the run, and then flushes the deletion.
             return std::shared_ptr<void>(nullptr, [](void*) {
                 if (WindowProcessToFile* run = WindowProcessToFile::Existing())
                     run->close();
                 FlushDeletes();
             });
         }},
    };
}

TEST_F(OutputsInUse, AnOutputAnotherWriterHoldsIsRefusedToEveryWriteNamingIt)
{
    // Numbers the targets so every pair gets a fresh file. With three holders and seven sites,
    // minus the two run-starting sites skipped for the direct run, that is held-1.fft through
    // held-19.fft.
    int n = 0;
    for (const Holder& h : Holders()) {
        for (const Site& site : Sites()) {
            // With the run claim held, a run-starting site would be refused with the one-run
            // message rather than the held-output one, so those pairs are left out.
            if (h.directRun && site.startsARun)
                continue;
            SCOPED_TRACE(std::string(h.what) + ": " + site.name);
            const QString target = dir.Path(QStringLiteral("held-%1.fft").arg(++n));
            const std::shared_ptr<void> holder = h.hold(*this, target);
            // Recorded after the hold is taken. For the other-process holder the target exists
            // with content; the in-process holders write beside it, so there is false and before
            // is empty.
            const bool there = QFile::exists(target);
            const QByteArray before = Bytes(target);
            {
                // Messages are collected only around the write, so each site is judged by exactly
                // its own messages.
                CollectedMessages messages;
                site.write(*this, target);
                EXPECT_EQ(messages.texts, QStringList(QStringLiteral("held-%1.fft is being written by a processing "
                                                                     "run, please select another filename")
                                                          .arg(n)));
            }
            EXPECT_EQ(QFile::exists(target), there);
            EXPECT_EQ(Bytes(target), before);
            // Closes tools before the holder goes out of scope. For the direct-run holder, its
            // deleter then finds no window left.
            CloseTools();
        }
    }
}

// The other way round: another process of the program cannot take what this one writes until
// it is done.
TEST_F(OutputsInUse, AnotherProcessCannotClaimWhatThisOneWritesUntilItIsDone)
{
    std::vector<Holder> holders = Holders();
    // The other-process holder is dropped, since the question here is whether another process can
    // take what this one holds. A plain main-window run is added in its place.
    std::erase_if(holders, [](const Holder& h) { return h.elsewhere; });
    holders.push_back({"a run", false, false, [](OutputsInUse& t, const QString& target) {
                           StartRun(t.main, target, {t.recording});
                           EXPECT_TRUE(t.main->RunInProgress());
                           // The deleter captures t by reference; the fixture outlives every
                           // holder made in this test.
                           return std::shared_ptr<void>(nullptr, [&t](void*) { EXPECT_TRUE(WaitForRunEnd(t.main)); });
                       }});
    int n = 0;
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        const QString target = dir.Path(QStringLiteral("mine-%1.fft").arg(++n));
        {
            const std::shared_ptr<void> holder = h.hold(*this, target);
            // The temporary claim is tried and dropped at once while this process still holds
            // target.
            EXPECT_FALSE(ClaimElsewhere(target).Held());
        }
        CloseTools();
        // Succeeds only once the holder is gone and the tools are closed, which shows the claim
        // was given back.
        EXPECT_TRUE(ClaimElsewhere(target).Held());
    }
}

TEST_F(OutputsInUse, AnOutputThatIsNoRegularFileIsRefusedNeverOpenedAndLeftAsItWas)
{
    const QString fifo = dir.Path("pipe.fft");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A reader on the FIFO: a writer that opened it would not wait, and its bytes would show.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QStringList outputs{fifo};
    // A symbolic link to the FIFO checks that the refusal also holds when the path only leads to a
    // FIFO.
    ASSERT_TRUE(QFile::link(fifo, dir.Path("to-pipe.fft")));
    outputs << dir.Path("to-pipe.fft");
    // A device node of our own (as /dev/null), so a writer that replaced it harms nothing else.
    const QString device = dir.Path("null.fft");
    // Only the link to the device node is added to the outputs. When mknod fails, the test goes on
    // with the FIFO cases alone.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ASSERT_TRUE(QFile::link(device, dir.Path("to-null.fft")));
        outputs << dir.Path("to-null.fft");
    } else {
        std::cerr << "device node not tried: making one needs the superuser\n";
    }
    for (const QString& output : outputs) {
        for (const Site& site : Sites()) {
            SCOPED_TRACE(output.toStdString() + ": " + site.name);
            // Taken before every site, so each site is checked on its own.
            const Node before = NodeAt(output);
            {
                CollectedMessages messages;
                site.write(*this, output);
                // Exactly one message per refused write, and it must say the output is not a
                // regular file.
                EXPECT_EQ(messages.texts.size(), 1);
                EXPECT_TRUE(messages.texts.value(0).contains("is not a regular file"))
                    << messages.texts.join(" | ").toStdString();
            }
            // An equal Node means neither the entry nor what it leads to was removed or replaced.
            EXPECT_EQ(NodeAt(output), before);
            char byte = 0;
            // With no writer the nonblocking read gives 0 or fails. A positive count would mean a
            // site wrote into the FIFO.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the FIFO";
            CloseTools();
        }
    }
    ::close(reader);
}

} // namespace
