// The merge without its window: which children are queued and under which names, the log,
// Start's refusals and their reasons, failed merges, a second Start and closing half-way.
#include "CombineTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/OutputClaim.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/DamagedFftFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ScopedMount.h"
#include "tools/CombineFftFiles.h"

#include <QFile>
#include <sqlite3.h>
#include <functional>
#include <unistd.h>

namespace {

using Status = CombineFftFiles::Status;

struct Merge {
    CombineFftFiles merge;
    QString log;
    Merge()
    {
        merge.appendLog = [this](const QString& text) { log += text; };
    }
    void Choose(const QString& first, const QString& second, const QString& output)
    {
        EXPECT_EQ(merge.SetFile(1, first), CombineFftFiles::Choice::Chosen);
        EXPECT_EQ(merge.SetFile(2, second), CombineFftFiles::Choice::Chosen);
        merge.SetOutput(output);
    }
    // Ticks until the queue is empty; the number of ticks that did something.
    int RunOut()
    {
        int ticks = 0;
        while (merge.Timer1_Action() != CombineFftFiles::Tick::Idle)
            ++ticks;
        return ticks;
    }
};

QStringList Names(const Children& children)
{
    QStringList names;
    for (const auto& c : children)
        names << c.first;
    return names;
}

QByteArray BytesOf(const Children& children, const QString& name)
{
    for (const auto& c : children)
        if (c.first == name)
            return c.second;
    return {};
}

const QStringList kExampleNames{"IQFILES.DAT", "TIMESTAMP.DAT", "00530.000", "00540.000"};

TEST(CombineFftFiles, TheWorkedExampleQueuesFiveCopiesAndLogsThemOverSixTicks)
{
    ScratchDir dir;
    const Children first = NamedChildren(kExampleNames, 1), second = NamedChildren(kExampleNames, 2);
    Merge m;
    m.Choose(WriteFftFile(dir.Path("a.fft"), first), WriteFftFile(dir.Path("b.fft"), second), dir.Path("out.fft"));
    EXPECT_EQ(m.merge.Timer1_Action(), CombineFftFiles::Tick::Idle);
    ASSERT_TRUE(m.merge.CombineFiles());
    EXPECT_EQ(m.log, "");

    const std::vector<std::tuple<int, QString, QString>> queued{{1, "TIMESTAMP.DAT", "TIMESTAMP.DAT"},
        {1, "00530.000", "00530.000"}, {2, "00530.000", "00530.000_B"}, {1, "00540.000", "00540.000"},
        {2, "00540.000", "00540.000_B"}};
    ASSERT_EQ(m.merge.Entries().size(), queued.size());
    for (size_t i = 0; i < queued.size(); ++i) {
        const auto& e = m.merge.Entries()[i];
        EXPECT_EQ(std::tuple(e.from, e.name, e.to), queued[i]) << i;
        EXPECT_EQ(e.status, Status::Waiting);
    }

    // The output takes its name only with the finishing line.
    for (int tick = 0; tick < 5; ++tick)
        m.merge.Timer1_Action();
    EXPECT_FALSE(QFileInfo::exists(dir.Path("out.fft")));
    EXPECT_EQ(m.merge.Timer1_Action(), CombineFftFiles::Tick::Finished);
    EXPECT_EQ(FolderBytes(dir.Path("")).keys(), QStringList({"a.fft", "b.fft", "out.fft"}));
    EXPECT_EQ(m.log,
        "Copying TIMESTAMP.DAT from first file...  Done\n"
        "Copying 00530.000 from first file...  Done\n"
        "Copying 00530.000 from second file...  Done\n"
        "Copying 00540.000 from first file...  Done\n"
        "Copying 00540.000 from second file...  Done\n"
        "Finished, please close this window\n");
    for (const auto& e : m.merge.Entries())
        EXPECT_EQ(e.status, Status::Done);
    // Idle again: a further tick changes nothing.
    EXPECT_EQ(m.merge.Timer1_Action(), CombineFftFiles::Tick::Idle);
    EXPECT_TRUE(m.log.endsWith("window\n"));

    const Children out = ReadFftFile(dir.Path("out.fft"));
    EXPECT_EQ(Names(out), QStringList({"TIMESTAMP.DAT", "00530.000", "00530.000_B", "00540.000", "00540.000_B"}));
    EXPECT_EQ(BytesOf(out, "TIMESTAMP.DAT"), BytesOf(first, "TIMESTAMP.DAT"));
    EXPECT_EQ(BytesOf(out, "00540.000"), BytesOf(first, "00540.000"));
    EXPECT_EQ(BytesOf(out, "00540.000_B"), BytesOf(second, "00540.000"));
}

// Each file's children are chosen by their own names wherever they stand; a combined file's
// "_B" channels keep their names as the first file and get a second "_B" as the second.
TEST(CombineFftFiles, ChildrenAreChosenByNameAtAnyPosition)
{
    struct Case {
        const char* what;
        QStringList first, second;
        QStringList expected; // the new file's children, in order
    } cases[] = {
        {"names at other positions", {"TIMESTAMP.DAT", "IQFILES.DAT", "00530.000", "NOTES.DAT"},
            {"00530,000", "TIMESTAMP.DAT", "NOTES.DAT", "IQFILES.DAT"}, {"TIMESTAMP.DAT", "00530,000_B", "00530.000"}},
        {"names that hold no channel", {"TIMESTAMP.DAT", "0.000", "abc", "timestamp.dat"},
            {"timestamp.dat", "00000.000", "-00530.000", "00999.500"}, {"TIMESTAMP.DAT", "timestamp.dat", "00999.500_B"}},
        {"a combined file as the first", {"TIMESTAMP.DAT", "00530.000", "00530.000_B"},
            {"IQFILES.DAT", "TIMESTAMP.DAT", "00540.000"},
            {"TIMESTAMP.DAT", "00530.000", "00530.000_B", "00540.000_B"}},
        {"a combined file as the second", {"IQFILES.DAT", "TIMESTAMP.DAT", "00540.000"},
            {"TIMESTAMP.DAT", "00530.000", "00530.000_B"},
            {"TIMESTAMP.DAT", "00530.000_B", "00540.000", "00530.000_B_B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const Children first = NamedChildren(c.first, 1), second = NamedChildren(c.second, 2);
        Merge m;
        m.Choose(WriteFftFile(dir.Path("a.fft"), first), WriteFftFile(dir.Path("b.fft"), second), dir.Path("out.fft"));
        ASSERT_TRUE(m.merge.CombineFiles());
        EXPECT_EQ(m.RunOut(), c.expected.size() + 1);
        const Children out = ReadFftFile(dir.Path("out.fft"));
        EXPECT_EQ(Names(out), c.expected);
        for (const auto& [name, bytes] : out) {
            const bool fromSecond = !c.first.contains(name);
            const QString source = fromSecond ? name.chopped(2) : name;
            EXPECT_EQ(bytes, BytesOf(fromSecond ? second : first, source)) << name.toStdString();
        }
    }
}

TEST(CombineFftFiles, TheLaterOfTwoCopiesToOneNameIsNotMade)
{
    ScratchDir dir;
    const Children first = NamedChildren({"TIMESTAMP.DAT", "00540.000_B"}, 1);
    const Children second = NamedChildren({"TIMESTAMP.DAT", "00540.000"}, 2);
    Merge m;
    m.Choose(WriteFftFile(dir.Path("a.fft"), first), WriteFftFile(dir.Path("b.fft"), second), dir.Path("out.fft"));
    ASSERT_TRUE(m.merge.CombineFiles());
    m.RunOut();
    EXPECT_EQ(m.log,
        "Copying TIMESTAMP.DAT from first file...  Done\n"
        "Copying 00540.000_B from first file...  Done\n"
        "Copying 00540.000 from second file...  Not copied, the new file already holds 00540.000_B\n"
        "Finished, please close this window\n");
    EXPECT_EQ(m.merge.Entries().back().status, Status::Skipped);
    const Children out = ReadFftFile(dir.Path("out.fft"));
    EXPECT_EQ(Names(out), QStringList({"TIMESTAMP.DAT", "00540.000_B"}));
    EXPECT_EQ(BytesOf(out, "00540.000_B"), BytesOf(first, "00540.000_B"));
}

// Every refusal comes before the disk is touched: an existing output keeps its bytes.
TEST(CombineFftFiles, ARefusedStartLeavesEveryFileAsItWas)
{
    ScratchDir dir;
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kExampleNames, 1));
    const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren(kExampleNames, 2));
    const QString notes
        = WriteFftFile(dir.Path("notes.fft"), NamedChildren(kExampleNames + QStringList{"NOTES.DAT"}, 3));
    const QString shown = WriteFftFile(dir.Path("shown.fft"), NamedChildren({"TIMESTAMP.DAT"}, 4));
    const QString written = WriteFftFile(dir.Path("written.fft"), NamedChildren({"TIMESTAMP.DAT"}, 5));
    Children wider = NamedChildren(kExampleNames, 6), coarser = wider, both = wider;
    wider[1].second = TimestampHeader(200, 800);
    coarser[1].second = TimestampHeader(50, 400);
    both[1].second = TimestampHeader(50, 200);
    const QString wide = WriteFftFile(dir.Path("wide.fft"), wider);
    const QString coarse = WriteFftFile(dir.Path("coarse.fft"), coarser);
    const QString other = WriteFftFile(dir.Path("other.fft"), both);
    // Inputs whose widths cannot be read: the merge would show the second's channels at widths
    // that are not theirs, or give a file that cannot be opened.
    Children cutShort = NamedChildren(kExampleNames, 7), unheaded = cutShort, noWidths = cutShort;
    cutShort[1].second.truncate(4);
    unheaded[1].first = "NOTES.DAT";
    noWidths[1].second = TimestampHeader(0, 0);
    const QString cut = WriteFftFile(dir.Path("cut.fft"), cutShort);
    const QString bare = WriteFftFile(dir.Path("bare.fft"), unheaded);
    const QString zero = WriteFftFile(dir.Path("zero.fft"), noWidths);
    const QString holed = WriteFftFile(dir.Path("holed.fft"), NamedChildren(kExampleNames, 8));
    damaged::Sql(holed, "DELETE FROM chunk WHERE " + damaged::ChunksOf("TIMESTAMP.DAT"));
    const QString existing = dir.Path("existing.fft");
    WriteFile(existing, "an earlier file");
    QDir(dir.Path("")).mkdir("sub");
    ASSERT_TRUE(QFile::link(b, dir.Path("link.fft")));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.Path("hard.fft")).constData()), 0);

    const QString notCreated = CombineFftFiles::kNotCreatedMessage + ": ";
    struct Case {
        const char* what;
        QString first, second, output;
        QString message;
    } cases[] = {
        {"different numbers of children", a, notes, existing, notCreated + "a.fft holds 4 files and notes.fft holds 5"},
        {"different display widths", a, wide, existing,
            notCreated + "the display widths differ, 400 in a.fft and 800 in wide.fft"},
        {"different frequency widths", coarse, b, existing,
            notCreated + "the frequency widths differ, 50 Hz in coarse.fft and 200 Hz in b.fft"},
        {"both widths different", a, other, existing,
            notCreated + "the display widths differ, 400 in a.fft and 200 in other.fft; "
                         "the frequency widths differ, 200 Hz in a.fft and 50 Hz in other.fft"},
        {"the second's TIMESTAMP.DAT cut short", a, cut, existing,
            notCreated + "cut.fft is damaged: TIMESTAMP.DAT is shorter than its header"},
        {"the first's TIMESTAMP.DAT cut short", cut, b, existing,
            notCreated + "cut.fft is damaged: TIMESTAMP.DAT is shorter than its header"},
        {"no TIMESTAMP.DAT", bare, b, existing, notCreated + "bare.fft is damaged: it has no TIMESTAMP.DAT"},
        {"widths no run writes", a, zero, existing,
            notCreated + "zero.fft is damaged: the header of TIMESTAMP.DAT is not one a run writes"},
        {"TIMESTAMP.DAT's data gone", holed, b, existing,
            notCreated + "holed.fft is damaged: TIMESTAMP.DAT is missing part of its data"},
        {"both damaged", bare, cut, dir.Path("new.fft"),
            notCreated + "bare.fft is damaged: it has no TIMESTAMP.DAT; cut.fft is damaged: TIMESTAMP.DAT is shorter "
                         "than its header"},
        {"a folder that is not there", a, b, dir.Path("gone/out.fft"),
            notCreated + "out.fft cannot be written: unable to open database file"},
        {"the first file under another spelling", a, b, dir.Path("sub/../a.fft"),
            "a.fft is one of the FFT files to be combined, please select another filename"},
        {"the second file through a link", a, b, dir.Path("link.fft"),
            "link.fft is one of the FFT files to be combined, please select another filename"},
        {"the first file through a hard link", a, b, dir.Path("hard.fft"),
            "hard.fft is one of the FFT files to be combined, please select another filename"},
        {"the file the main window shows", a, b, dir.Path("./shown.fft"),
            "This file is already open, please select another filename"},
        {"a running run's output", a, b, written,
            "written.fft is being written by a processing run, please select another filename"},
        {"a folder", a, b, dir.Path("sub"), notCreated + "sub is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = FolderBytes(dir.Path(""));
        CollectedMessages messages;
        Merge m;
        m.merge.filesInUse = [&] { return CombineFftFiles::FilesInUse{{shown}, {written}}; };
        m.Choose(c.first, c.second, c.output);
        EXPECT_FALSE(m.merge.CombineFiles());
        EXPECT_EQ(messages.texts, QStringList({c.message}));
        EXPECT_TRUE(m.merge.Entries().empty());
        EXPECT_EQ(m.RunOut(), 0);
        EXPECT_EQ(FolderBytes(dir.Path("")), before);
        EXPECT_TRUE(QFileInfo(dir.Path("sub")).isDir());
    }

    CollectedMessages messages;
    Merge nothingChosen;
    EXPECT_FALSE(nothingChosen.merge.CombineFiles());
    EXPECT_EQ(messages.texts, QStringList({notCreated + "the first FFT file is not open"}));
}

// A "%2" in a file name is the name's own, not the place of the next value in the refusal.
TEST(CombineFftFiles, PercentSignsInNamesStayInTheRefusal)
{
    const QString notCreated = CombineFftFiles::kNotCreatedMessage + ": ";
    Children wider = NamedChildren(kExampleNames, 2);
    wider[1].second = TimestampHeader(100, 800);
    for (const QString& name : {QStringLiteral("%1"), QStringLiteral("a%2%3%4"), QStringLiteral("%3%4"),
                                QStringLiteral("%9 100%"), QStringLiteral("%%1")}) {
        SCOPED_TRACE(name.toStdString());
        ScratchDir dir;
        const QString first = WriteFftFile(dir.Path(name + ".fft"), NamedChildren(kExampleNames, 1));
        const QString more
            = WriteFftFile(dir.Path(name + "-more.fft"), NamedChildren(kExampleNames + QStringList{"NOTES.DAT"}, 3));
        const QString wide = WriteFftFile(dir.Path(name + "-wide.fft"), wider);
        const struct {
            QString second, message;
        } cases[] = {
            {more, name + ".fft holds 4 files and " + name + "-more.fft holds 5"},
            {wide, "the display widths differ, 400 in " + name + ".fft and 800 in " + name + "-wide.fft; "
                   "the frequency widths differ, 200 Hz in " + name + ".fft and 100 Hz in " + name + "-wide.fft"},
        };
        for (const auto& c : cases) {
            CollectedMessages messages;
            Merge m;
            m.Choose(first, c.second, dir.Path("out.fft"));
            EXPECT_FALSE(m.merge.CombineFiles());
            EXPECT_EQ(messages.texts, QStringList({notCreated + c.message}));
        }
    }
}

// The new file is written as NAME.partial, with a journal beside it: an output name too long
// for those in its folder is refused at Start, with the reason, and the file of that name kept;
// one just short enough is merged whole.
TEST(CombineFftFiles, AnOutputNameTooLongForItsTemporaryFileIsRefusedBeforeAnythingIsTouched)
{
    ScratchDir dir;
    if (::pathconf(QFile::encodeName(dir.Path("")).constData(), _PC_NAME_MAX) != 255)
        GTEST_SKIP() << "the scratch folder's names are not limited to 255 bytes";
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kExampleNames, 1));
    const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren(kExampleNames, 2));
    // Two-byte letters and ".fft": 239 and 240 bytes.
    const QString fits = dir.Path(QString(117, QChar(0x0416)) + "x.fft");
    const QString over = dir.Path(QString(118, QChar(0x0416)) + ".fft");
    const QString notCreated = CombineFftFiles::kNotCreatedMessage + ": ";
    const struct {
        const char* what;
        QString output;
        bool userPartial; // a file of the user's own at NAME.partial: the new file takes NAME.partial-1
        QString message;
    } cases[] = {
        {"a byte over", over, false,
         notCreated + QFileInfo(over).fileName() + " cannot be written: the name is too long: it takes 240 bytes, and "
                                                   "at most 239 fit"},
        {"at the limit, its first temporary name taken", fits, true,
         notCreated + QFileInfo(fits).fileName() + " cannot be written: the name is too long: it takes 239 bytes, and "
                                                   "at most 237 fit"},
        {"at the limit", fits, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.output, "an earlier file");
        if (c.userPartial)
            WriteFile(c.output + ".partial", "the user's own");
        const auto before = FolderBytes(dir.Path(""));
        CollectedMessages messages;
        Merge m;
        m.Choose(a, b, c.output);
        const bool started = m.merge.CombineFiles();
        m.RunOut();
        if (!c.message.isEmpty()) {
            EXPECT_FALSE(started);
            EXPECT_EQ(messages.texts, QStringList({c.message}));
            EXPECT_EQ(FolderBytes(dir.Path("")), before);
        } else {
            EXPECT_TRUE(started);
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
            EXPECT_EQ(ReadFftFile(c.output).size(), 5u);
        }
        QFile::remove(c.output + ".partial");
    }
}

TEST(CombineFftFiles, ChoosingAFileThatIsNoFftFileDropsTheEarlierVolume)
{
    ScratchDir dir;
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kExampleNames, 1));
    WriteFile(dir.Path("text.fft"), "not a container");
    CollectedMessages messages;
    CombineFftFiles merge;
    EXPECT_EQ(merge.SetFile(1, ""), CombineFftFiles::Choice::Cancelled);
    EXPECT_EQ(merge.SetFile(1, dir.Path("missing.fft")), CombineFftFiles::Choice::Missing);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(merge.SetFile(1, a), CombineFftFiles::Choice::Chosen);
    EXPECT_EQ(merge.SetFile(2, a), CombineFftFiles::Choice::Chosen);
    merge.SetOutput(dir.Path("new.fft"));
    EXPECT_TRUE(merge.StartReady());
    EXPECT_FALSE(QFileInfo::exists(dir.Path("new.fft")));

    EXPECT_EQ(merge.SetFile(1, dir.Path("text.fft")), CombineFftFiles::Choice::NotFft);
    EXPECT_EQ(messages.texts, QStringList({"Not a valid FFT file"}));
    EXPECT_FALSE(merge.Volume(1));
    EXPECT_FALSE(merge.StartReady());
}

// A merge that fails ends there: the earlier file keeps every byte, nothing is left beside
// it, and the message gives the reason.
TEST(CombineFftFiles, AFailedMergeLeavesTheEarlierFileWholeAndSaysWhy)
{
    fulldisk::Install();
    struct Case {
        const char* what;
        std::function<void()> failNextTick;
        QString message, log;
    } cases[] = {
        {"the disk fills during a copy", [] { fulldisk::Full() = true; },
            "Could not write out.fft: database or disk is full",
            "Copying TIMESTAMP.DAT from first file...  Done\n"
            "Copying 00530.000 from first file...  Failed\n"
            "Not finished, out.fft was left as it was\n"},
        {"a run takes the output before the last copy", nullptr,
            "Could not write out.fft: it is being written by a processing run",
            "Copying TIMESTAMP.DAT from first file...  Done\n"
            "Copying 00530.000 from first file...  Done\n"
            "Copying 00530.000 from second file...  Done\n"
            "Copying 00540.000 from first file...  Done\n"
            "Copying 00540.000 from second file...  Done\n"
            "Not finished, out.fft was left as it was\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kExampleNames, 1));
        const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren(kExampleNames, 2));
        WriteFftFile(dir.Path("out.fft"), NamedChildren({"TIMESTAMP.DAT", "00999.000"}, 3));
        const auto before = FolderBytes(dir.Path(""));
        QStringList running;
        CollectedMessages messages;
        Merge m;
        m.merge.filesInUse = [&] { return CombineFftFiles::FilesInUse{{}, running}; };
        m.Choose(a, b, dir.Path("out.fft"));
        ASSERT_TRUE(m.merge.CombineFiles());
        ASSERT_EQ(m.merge.Timer1_Action(), CombineFftFiles::Tick::Copied);
        if (c.failNextTick)
            c.failNextTick();
        else
            running << dir.Path("out.fft");
        CombineFftFiles::Tick tick;
        while ((tick = m.merge.Timer1_Action()) != CombineFftFiles::Tick::Failed)
            ASSERT_NE(tick, CombineFftFiles::Tick::Idle);
        fulldisk::Full() = false;
        EXPECT_EQ(messages.texts, QStringList({c.message}));
        EXPECT_EQ(m.log, c.log);
        EXPECT_TRUE(m.merge.QueueEmpty());
        EXPECT_EQ(FolderBytes(dir.Path("")), before);
    }
}

// Closing the window half-way: the earlier file at the output's name, or no file where
// there was none, never a part of the merge that looks like a whole one.
TEST(CombineFftFiles, ClosingHalfWayLeavesTheEarlierFileAsItWas)
{
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "an earlier file" : "no earlier file");
        ScratchDir dir;
        const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kExampleNames, 1));
        const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren(kExampleNames, 2));
        if (earlier)
            WriteFftFile(dir.Path("out.fft"), NamedChildren({"TIMESTAMP.DAT", "00999.000"}, 3));
        const auto before = FolderBytes(dir.Path(""));
        auto m = std::make_unique<Merge>();
        m->Choose(a, b, dir.Path("out.fft"));
        ASSERT_TRUE(m->merge.CombineFiles());
        for (int tick = 1; tick <= 3; ++tick) {
            EXPECT_EQ(m->merge.Timer1_Action(), CombineFftFiles::Tick::Copied);
            EXPECT_EQ(FolderBytes(dir.Path("")).value("out.fft"), before.value("out.fft"));
        }
        m.reset();
        EXPECT_EQ(FolderBytes(dir.Path("")), before);
    }
}

// A killed writer of the earlier file left its journal beside it: the new file taking that
// name must not have the earlier file's pages rolled into it when it is next opened.
TEST(CombineFftFiles, AJournalLeftByTheEarlierFileIsNotRolledIntoTheNewOne)
{
    ScratchDir dir;
    const Children first = NamedChildren(kExampleNames, 1), second = NamedChildren(kExampleNames, 2);
    const QString a = WriteFftFile(dir.Path("a.fft"), first), b = WriteFftFile(dir.Path("b.fft"), second);
    const QString out = WriteFftFile(dir.Path("out.fft"), {{"TIMESTAMP.DAT", Pattern(400000, 3)}});
    {
        // A transaction too large for its cache syncs its journal; that journal is kept as a
        // killed process would leave it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(out).constData(), &db), SQLITE_OK);
        QStringList tables;
        sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(
            db, "SELECT name FROM sqlite_master WHERE type = 'table'",
            [](void* list, int, char** values, char**) {
                *static_cast<QStringList*>(list) << QString::fromUtf8(values[0]);
                return 0;
            },
            &tables, nullptr);
        for (const QString& table : tables)
            sqlite3_exec(db, ("DELETE FROM " + table).toUtf8().constData(), nullptr, nullptr, nullptr);
        const QByteArray journal = FileBytes(out + "-journal");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_GT(journal.size(), 16384);
        WriteFile(out + "-journal", journal);
    }
    Merge m;
    m.Choose(a, b, out);
    ASSERT_TRUE(m.merge.CombineFiles());
    m.RunOut();
    ASSERT_TRUE(m.log.endsWith("Finished, please close this window\n"));
    const Children combined = ReadFftFile(out);
    EXPECT_EQ(Names(combined), QStringList({"TIMESTAMP.DAT", "00530.000", "00530.000_B", "00540.000", "00540.000_B"}));
    EXPECT_EQ(BytesOf(combined, "00540.000_B"), BytesOf(second, "00540.000"));
}

// A Start into a folder through a bind mount of it, while this merge's earlier file for the
// same output is still being written there: the output is one place, so the earlier file is
// dropped as for the same spelling, never taken for a leftover half-way, and one whole file ends it.
TEST(CombineFftFiles, AStartOnTheSameOutputByAnotherSpellingMakesItAnew)
{
    ScratchDir dir;
    ASSERT_TRUE(QDir(dir.Path("")).mkdir("files"));
    const ScopedMount mount = ScopedMount::Bind(dir.Path("files"), dir.Path("other"));
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why().toStdString();
    const Children first = NamedChildren(kExampleNames, 1), second = NamedChildren(kExampleNames, 2);
    const QString a = WriteFftFile(dir.Path("a.fft"), first), b = WriteFftFile(dir.Path("b.fft"), second);
    CollectedMessages messages;
    Merge m;
    m.Choose(a, b, dir.Path("files/out.fft"));
    ASSERT_TRUE(m.merge.CombineFiles());
    m.merge.Timer1_Action();
    m.merge.SetOutput(dir.Path("other/out.fft"));
    ASSERT_TRUE(m.merge.CombineFiles());
    m.RunOut();
    EXPECT_EQ(m.log.count("Copies still waiting for out.fft dropped, the file is made anew\n"), 1) << m.log.toStdString();
    EXPECT_EQ(m.log.count("Finished, please close this window\n"), 1) << m.log.toStdString();
    EXPECT_EQ(m.log.count("Not finished"), 0) << m.log.toStdString();
    EXPECT_EQ(Names(ReadFftFile(dir.Path("files/out.fft"))),
              QStringList({"TIMESTAMP.DAT", "00530.000", "00530.000_B", "00540.000", "00540.000_B"}));
    EXPECT_EQ(QDir(dir.Path("files")).entryList(QDir::Files), QStringList({"out.fft"}));
}

// Another writer holds the first temporary name (its output is NAME.partial): the new file is
// made under the next name, and the held one is never touched, neither made while its writer's
// file is not there yet nor taken for a leftover of a killed merge while it is.
TEST(CombineFftFiles, ATemporaryNameAnotherWriterHoldsIsPassedOver)
{
    for (const bool leftover : {false, true}) {
        SCOPED_TRACE(leftover ? "an unfinished file there" : "no file there yet");
        ScratchDir dir;
        const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren(kExampleNames, 1));
        const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren(kExampleNames, 2));
        const QString held = dir.Path("out.fft.partial");
        const OutputClaim other(held);
        ASSERT_TRUE(other.Taken());
        if (leftover) {
            VirtualVolume::CreateUnfinished(held)->Close();
            ASSERT_TRUE(VirtualVolume::IsUnfinished(held));
        }
        const auto before = FolderBytes(dir.Path(""));
        CollectedMessages messages;
        Merge m;
        m.Choose(a, b, dir.Path("out.fft"));
        ASSERT_TRUE(m.merge.CombineFiles());
        EXPECT_EQ(FolderBytes(dir.Path("")).value("out.fft.partial"), before.value("out.fft.partial"));
        EXPECT_EQ(QFileInfo::exists(held), leftover);
        EXPECT_TRUE(QFileInfo::exists(dir.Path("out.fft.partial-1")));
        m.RunOut();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
        EXPECT_EQ(Names(ReadFftFile(dir.Path("out.fft"))),
                  QStringList({"TIMESTAMP.DAT", "00530.000", "00530.000_B", "00540.000", "00540.000_B"}));
        QStringList left{"a.fft", "b.fft", "out.fft"};
        if (leftover)
            left << "out.fft.partial";
        EXPECT_EQ(FolderBytes(dir.Path("")).keys(), left);
        EXPECT_TRUE(OutputClaim::Held(held));
    }
}

TEST(CombineFftFiles, ASecondStartGoesBehindTheWaitingCopies)
{
    ScratchDir dir;
    const Children first = NamedChildren(kExampleNames, 1), second = NamedChildren(kExampleNames, 2);
    const QString a = WriteFftFile(dir.Path("a.fft"), first), b = WriteFftFile(dir.Path("b.fft"), second);
    const QStringList all{"TIMESTAMP.DAT", "00530.000", "00530.000_B", "00540.000", "00540.000_B"};

    // Into another file: the waiting copies still go into the earlier Start's file.
    {
        Merge m;
        m.Choose(a, b, dir.Path("one.fft"));
        ASSERT_TRUE(m.merge.CombineFiles());
        m.merge.Timer1_Action();
        m.merge.Timer1_Action();
        m.merge.SetOutput(dir.Path("two.fft"));
        m.merge.SetFile(1, b); // a new choice leaves the waiting copies as they were
        ASSERT_TRUE(m.merge.CombineFiles());
        EXPECT_EQ(m.RunOut(), 10);
        EXPECT_EQ(m.log.count("Finished, please close this window\n"), 2);
        EXPECT_TRUE(m.log.startsWith("Copying TIMESTAMP.DAT from first file...  Done\n"
                                     "Copying 00530.000 from first file...  Done\n"
                                     "Copying 00530.000 from second file...  Done\n"));
        EXPECT_EQ(Names(ReadFftFile(dir.Path("one.fft"))), all);
        EXPECT_EQ(BytesOf(ReadFftFile(dir.Path("one.fft")), "00540.000"), BytesOf(first, "00540.000"));
        EXPECT_EQ(BytesOf(ReadFftFile(dir.Path("two.fft")), "00540.000"), BytesOf(second, "00540.000"));
    }
    // Into the same file: its container is closed first and its waiting copies dropped.
    {
        Merge m;
        m.Choose(a, b, dir.Path("same.fft"));
        ASSERT_TRUE(m.merge.CombineFiles());
        m.merge.Timer1_Action();
        m.merge.Timer1_Action();
        ASSERT_TRUE(m.merge.CombineFiles());
        EXPECT_TRUE(m.log.endsWith("Copying 00530.000 from first file...  Done\n"
                                   "Copies still waiting for same.fft dropped, the file is made anew\n"));
        EXPECT_EQ(m.RunOut(), 6);
        EXPECT_EQ(m.log.count("Finished, please close this window\n"), 1);
        EXPECT_EQ(m.merge.Entries()[2].status, Status::Skipped);
        EXPECT_EQ(m.merge.Entries()[9].status, Status::Done);
        const Children out = ReadFftFile(dir.Path("same.fft"));
        EXPECT_EQ(Names(out), all);
        EXPECT_EQ(BytesOf(out, "00540.000_B"), BytesOf(second, "00540.000"));
        EXPECT_FALSE(QFileInfo::exists(dir.Path("same.fft-journal")));
    }
}

// A damaged input, first or second, is refused at its choice or at Start, named, and nothing
// is written: the earlier output keeps its bytes, never replaced by a file the viewer refuses.
TEST(CombineFftFiles, ADamagedInputIsRefusedByNameBeforeAnythingIsWritten)
{
    ScratchDir dir;
    const QString good = dir.Path("good.fft");
    damaged::WriteGoodFile(good);
    const QString out = WriteFftFile(dir.Path("out.fft"), NamedChildren({"TIMESTAMP.DAT", "00999.000"}, 3));
    for (const damaged::Damage& d : damaged::Table()) {
        const QString name = QString("%1.fft").arg(d.name);
        const QString path = dir.Path(name);
        ASSERT_TRUE(QFile::copy(good, path));
        d.apply(path);
        for (const bool first : {true, false}) {
            SCOPED_TRACE(std::string(d.name) + (first ? " as the first file" : " as the second file"));
            const auto before = FolderBytes(dir.Path(""));
            CollectedMessages messages;
            Merge m;
            m.merge.SetFile(1, first ? path : good);
            m.merge.SetFile(2, first ? good : path);
            m.merge.SetOutput(out);
            EXPECT_FALSE(m.merge.StartReady() && m.merge.CombineFiles());
            EXPECT_EQ(m.RunOut(), 0);
            ASSERT_EQ(messages.texts.size(), 1);
            EXPECT_TRUE(messages.texts[0].contains(name)) << messages.texts[0].toStdString();
            EXPECT_EQ(FolderBytes(dir.Path("")), before);
        }
    }
}

} // namespace
