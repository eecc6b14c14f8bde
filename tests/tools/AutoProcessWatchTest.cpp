// The directory watcher's logic on folders and files the tests change: the settle test, the
// scan, and the hand-off to a stand-in main window and queue.
#include "tools/AutoProcessWatch.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void Write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A watcher whose hooks record what it shows, starts and queues.
struct Watcher {
    QStringList log;     // level 0 lines
    QStringList details; // higher levels
    QString status;
    std::vector<RunRequest> started;
    QStringList queued;
    int64_t settle = 4;
    bool startSucceeds = true;
    bool queueOpen = true;
    std::function<QString(const QString&)> unreadable; // empty: every file is read
    AutoProcessWatch watch{Hooks()};

    AutoProcessWatch::Hooks Hooks()
    {
        AutoProcessWatch::Hooks h;
        h.log = [this](const QString& line, int64_t level) { (level <= 0 ? log : details) << line; };
        h.showStatus = [this](const QString& text) { status = text; };
        h.startRun = [this](const RunRequest& run) {
            started.push_back(run);
            return startSucceeds;
        };
        h.queueFile = [this](const QString& path) {
            if (queueOpen)
                queued << QFileInfo(path).fileName();
            return queueOpen;
        };
        h.settleTime = [this] { return settle; };
        h.unreadable = [this](const QString& path) { return unreadable ? unreadable(path) : QString(); };
        return h;
    }
    // The count that the status line shows, -1 when it shows none.
    int ShownCount() const
    {
        const auto m = QRegularExpression(QStringLiteral("^Watching: \\S+ (\\d+) sec, .* bytes$")).match(status);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    int HandedOn() const { return int(started.size()) + int(queued.size()); }
};

enum class Step { Still, Grow, Vanish, BecomeFolder };

struct SettleCase {
    const char* what;
    int64_t settle;
    std::vector<Step> steps;       // what happens before each test
    std::vector<int> counts;       // the count shown after each test (-1: the watch was dropped)
    int handedOnAt;                // the test that hands the file on, 1-based; 0 for none
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.what; }

class SettleTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleTest, CountsUnchangedTestsAndHandsOnOnce)
{
    const SettleCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    Write(path, QByteArray(100, 'x'));
    Watcher w;
    w.settle = c.settle;
    ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
    Write(dir.filePath("new.wav"), QByteArray(10, 'y'));
    w.watch.LookForNewFile();
    ASSERT_EQ(w.watch.newlyFoundFileToMonitor.Name(), "new.wav");
    const QString watched = dir.filePath("new.wav");

    for (size_t k = 0; k < c.steps.size(); ++k) {
        w.status.clear();
        switch (c.steps[k]) {
        case Step::Still: break;
        case Step::Grow: Write(watched, QByteArray(10, 'z'), QIODevice::Append); break;
        case Step::Vanish: ASSERT_TRUE(QFile::remove(watched)); break;
        case Step::BecomeFolder:
            ASSERT_TRUE(QFile::remove(watched));
            ASSERT_TRUE(QDir(dir.path()).mkdir("new.wav"));
            break;
        }
        w.watch.CheckNewFileProgress();
        EXPECT_EQ(w.ShownCount(), c.counts.at(k)) << "test " << k + 1;
        const bool handed = c.handedOnAt != 0 && int(k + 1) >= c.handedOnAt;
        EXPECT_EQ(w.HandedOn(), handed ? 1 : 0) << "test " << k + 1;
        if (c.counts.at(k) < 0 || handed) {
            EXPECT_FALSE(w.watch.Watching()) << "test " << k + 1;
            break;
        }
    }
    if (c.handedOnAt != 0) {
        ASSERT_EQ(w.started.size(), 1u);
        EXPECT_EQ(w.started[0].files, QStringList{watched});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Watcher, SettleTest,
    ::testing::Values(
        SettleCase{"settle time 4", 4, {Step::Still, Step::Still, Step::Still, Step::Still, Step::Still},
                   {0, 1, 2, 3, 4}, 5},
        SettleCase{"a change resets the count", 4,
                   {Step::Still, Step::Still, Step::Still, Step::Grow, Step::Still, Step::Still, Step::Still,
                    Step::Still},
                   {0, 1, 2, 0, 1, 2, 3, 4}, 8},
        // A test that sees a change never hands on: 0 and below count as 1.
        SettleCase{"settle time 0", 0, {Step::Still, Step::Grow, Step::Still}, {0, 0, 1}, 3},
        SettleCase{"settle time -3", -3, {Step::Still, Step::Still}, {0, 1}, 2},
        SettleCase{"the file vanishes", 4, {Step::Still, Step::Still, Step::Vanish}, {0, 1, -1}, 0},
        SettleCase{"the file becomes a folder", 4, {Step::Still, Step::BecomeFolder}, {0, -1}, 0}));

// A "%2" in the watched file's name is the name's own, not the place of the count after it.
TEST(Watcher, PercentSignsInTheWatchedNameStayInTheStatus)
{
    for (const QString& name : {QStringLiteral("%1.wav"), QStringLiteral("a%2%3%4.wav"), QStringLiteral("%3%4.wav"),
                                QStringLiteral("%9 100%.wav"), QStringLiteral("%%1.wav")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        Watcher w;
        ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
        Write(dir.filePath(name), QByteArray(1234, 'x'));
        w.watch.LookForNewFile();
        w.watch.CheckNewFileProgress();
        EXPECT_TRUE(w.status.startsWith("Watching: " + name + " 0 sec, ")) << w.status.toStdString();
        EXPECT_TRUE(w.status.endsWith(" " + QLocale().toString(qint64(1234)) + " bytes")) << w.status.toStdString();
    }
}

// A dropped watch says so, and the next scan looks for new files again.
TEST(Watcher, AVanishedFileIsDroppedAndScanningResumes)
{
    QTemporaryDir dir;
    Watcher w;
    ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
    Write(dir.filePath("a.wav"), "a");
    w.watch.LookForNewFile();
    w.watch.CheckNewFileProgress();
    QFile::remove(dir.filePath("a.wav"));
    w.watch.CheckNewFileProgress();
    EXPECT_EQ(w.log.last(), "a.wav is no longer there, looking for new files again");
    Write(dir.filePath("b.wav"), "b");
    w.watch.LookForNewFile();
    EXPECT_EQ(w.watch.newlyFoundFileToMonitor.Name(), "b.wav");
}

// Files present at the start are never handed on, sub-folders are never entered, several
// new files go one a scan in name order, the run's own FFT file and journal are never taken,
// and a path found once never comes back.
TEST(Watcher, TheScanTakesEachNewFileOnceInNameOrder)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    Write(dir.filePath("old1.wav"), "1");
    Write(dir.filePath("old2.wav"), "2");
    ASSERT_TRUE(d.mkdir("sub"));
    Write(dir.filePath("sub/inside.wav"), "s");
    Watcher w;
    RunRequest run;
    run.outputFile = FileReference(dir.filePath("out.fft"));
    w.watch.init(run);
    ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
    EXPECT_EQ(w.log, (QStringList{"Waiting...", "Found 2 files to ignore"}));

    Write(dir.filePath("old1.wav"), "grown", QIODevice::Append);
    ASSERT_TRUE(d.mkdir("sub2"));
    Write(dir.filePath("sub2/later.wav"), "s");
    Write(dir.filePath("sub/inside2.wav"), "s");
    Write(dir.filePath("out.fft"), "fft");
    Write(dir.filePath("out.fft-journal"), "journal");
    Write(dir.filePath("c.wav"), "c");
    Write(dir.filePath("b.wav"), "b");

    QStringList order;
    for (int scan = 0; scan < 4; ++scan) {
        w.watch.LookForNewFile();
        EXPECT_EQ(w.status.startsWith("Found new file: "), w.watch.Watching());
        if (!w.watch.Watching())
            continue;
        order << w.watch.newlyFoundFileToMonitor.Name();
        w.watch.NewFileFinished();
    }
    EXPECT_EQ(order, (QStringList{"b.wav", "c.wav"}));
    EXPECT_EQ(w.status, "Looking for new files");

    // Written again under a path already found: never new again.
    ASSERT_TRUE(QFile::remove(dir.filePath("b.wav")));
    Write(dir.filePath("b.wav"), "b again");
    w.watch.LookForNewFile();
    EXPECT_FALSE(w.watch.Watching());

    // Other names (hard links) of a file found and of the run's output are nothing new; a new
    // recording is, though it may take the inode of one deleted just before.
    const auto hardLink = [&](const char* from, const char* to) {
        return ::link(QFile::encodeName(dir.filePath(from)).constData(),
                      QFile::encodeName(dir.filePath(to)).constData());
    };
    ASSERT_EQ(hardLink("old1.wav", "again.wav"), 0);
    ASSERT_EQ(hardLink("out.fft", "out-link.fft"), 0);
    ASSERT_TRUE(QFile::remove(dir.filePath("c.wav")));
    Write(dir.filePath("d.wav"), "d");
    order.clear();
    for (int scan = 0; scan < 3; ++scan) {
        w.watch.LookForNewFile();
        if (!w.watch.Watching())
            continue;
        order << w.watch.newlyFoundFileToMonitor.Name();
        w.watch.NewFileFinished();
    }
    EXPECT_EQ(order, QStringList{"d.wav"});
}

// The first settled recording starts the stored run with itself alone; a refused start is
// logged and the next recording tries again; later ones are queued until the run no longer
// takes them; the run is never started twice.
TEST(Watcher, HandOffStartsTheRunOnceThenQueues)
{
    QTemporaryDir dir;
    Watcher w;
    RunRequest run;
    run.outputFile = FileReference(dir.filePath("run/out.fft"));
    run.files = {"/stored/one.wav", "/stored/two.wav"};
    run.displayWidth = 1024;
    w.watch.init(run);
    ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
    const auto handOn = [&](const QString& name) {
        Write(dir.filePath(name), name.toUtf8());
        w.watch.LookForNewFile();
        ASSERT_EQ(w.watch.newlyFoundFileToMonitor.Name(), name);
        w.watch.NewFileFinished();
        EXPECT_FALSE(w.watch.Watching());
    };

    w.startSucceeds = false;
    handOn("a.wav");
    EXPECT_FALSE(w.watch.alreadyFoundFirstFile);
    w.startSucceeds = true;
    handOn("b.wav");
    EXPECT_TRUE(w.watch.alreadyFoundFirstFile);
    handOn("c.wav");
    w.queueOpen = false;
    handOn("d.wav");

    ASSERT_EQ(w.started.size(), 2u);
    EXPECT_EQ(w.started[0].files, QStringList{dir.filePath("a.wav")});
    EXPECT_EQ(w.started[1].files, QStringList{dir.filePath("b.wav")});
    EXPECT_EQ(w.started[1].displayWidth, 1024);
    EXPECT_EQ(w.queued, QStringList{"c.wav"});
    EXPECT_EQ(w.log, (QStringList{"Waiting...", "Found 0 files to ignore", "Processing first file a.wav",
                                  "Processing did not start; the next new file will try again",
                                  "Processing first file b.wav", "Processing file c.wav",
                                  "d.wav not processed: the processing run has ended"}));
}

// A recording chosen by hand counts as found: no scan hands it on a second time.
TEST(Watcher, FilesChosenByHandAreNotedAsFound)
{
    QTemporaryDir dir;
    Watcher w;
    ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
    Write(dir.filePath("chosen.wav"), "c");
    w.watch.NoteAsFound(FileReference(dir.filePath("chosen.wav")));
    EXPECT_TRUE(w.watch.FirstHandOff(FileReference(dir.filePath("chosen.wav"))));
    w.watch.LookForNewFile();
    EXPECT_FALSE(w.watch.Watching());
}

// A file skipped as unreadable (a recorder that wrote its header, then paused past the settle
// time) is looked at again once its length or modification time moves, and handed on once it
// reads; while it stays the same it is neither watched nor logged again.
TEST(Watcher, ASkippedFileIsLookedAtAgainWhenItChanges)
{
    enum class Change { None, Touched, Grown };
    const struct {
        const char* what;
        Change change;
        bool lookedAtAgain;
    } cases[] = {{"nothing changes", Change::None, false},
                 {"its modification time moves", Change::Touched, true},
                 {"it grows", Change::Grown, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("rec.wav");
        Watcher w;
        w.settle = 1;
        // Read once it holds more than its header.
        w.unreadable = [](const QString& p) {
            return QFileInfo(p).size() > 1000 ? QString()
                                              : QStringLiteral("is not an I/Q recording this program reads");
        };
        ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
        const auto settle = [&] {
            for (int k = 0; k < 5 && w.watch.Watching(); ++k)
                w.watch.CheckNewFileProgress();
        };
        Write(path, QByteArray(1000, 'h'));
        w.watch.LookForNewFile();
        ASSERT_TRUE(w.watch.Watching());
        settle();
        const QString skipped = "rec.wav is not an I/Q recording this program reads, skipped";
        ASSERT_EQ(w.log.filter("skipped"), QStringList{skipped});
        for (int scan = 0; scan < 3; ++scan) {
            w.watch.LookForNewFile();
            EXPECT_FALSE(w.watch.Watching());
        }

        QFile f(path);
        switch (c.change) {
        case Change::None: break;
        case Change::Touched:
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QFileInfo(path).lastModified().addSecs(5), QFileDevice::FileModificationTime));
            f.close();
            break;
        case Change::Grown: Write(path, QByteArray(3000, 's'), QIODevice::Append); break;
        }
        w.watch.LookForNewFile();
        EXPECT_EQ(w.watch.Watching(), c.lookedAtAgain);
        settle();
        // Touched, it is still a header alone: skipped and logged once more.
        EXPECT_EQ(w.log.filter("skipped").size(), c.change == Change::Touched ? 2 : 1);
        EXPECT_EQ(w.started.size(), c.change == Change::Grown ? 1u : 0u);
        w.watch.LookForNewFile();
        EXPECT_FALSE(w.watch.Watching());
    }
}

// A name that is not valid UTF-8 reaches no path: a file of such a name that turns up is logged
// as skipped, once, with its invalid bytes replaced; one already there at the start is counted
// among those ignored; a folder of such a name is not a recording; and a name that holds the
// replacement character as valid UTF-8 is a recording like any other.
TEST(Watcher, AFileWhoseNameIsNotUtf8IsLoggedAsSkippedOnce)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const auto create = [&](const QByteArray& name) {
        const int fd = ::open((folder + name).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0) << name.toStdString();
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    };
    create("old\xff.wav");
    Watcher w;
    ASSERT_TRUE(w.watch.StartWatching(FileReference(dir.path())));
    EXPECT_EQ(w.log.last(), "Found 1 files to ignore");

    create("a\xc3(\xfe.wav");
    ASSERT_EQ(::mkdir((folder + "sub\xff").constData(), 0700), 0);
    for (int scan = 0; scan < 3; ++scan)
        w.watch.LookForNewFile();
    EXPECT_EQ(w.log.mid(1),
              QStringList{QStringLiteral("a\uFFFD(\uFFFD.wav has a name that is not valid UTF-8, skipped")});
    EXPECT_FALSE(w.watch.Watching());

    create("b\xef\xbf\xbd.wav");
    w.watch.LookForNewFile();
    EXPECT_EQ(w.watch.newlyFoundFileToMonitor.Name(), QStringLiteral("b\uFFFD.wav"));
    EXPECT_EQ(w.log.size(), 2);
}

} // namespace
