// Recent Items: the order of the File menu's list, choosing an entry, and the list's record
// in the preferences file across a restart.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "app/MyRecentFilesMenuItemClass.h"
#include "platform/BinaryStream.h"
#include "tests/support/AppTestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class RecentItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.ClearRecentItems();
        FreshMainWindow(); // as at start-up: entries open in it
    }
    void TearDown() override
    {
        app.ClearRecentItems();
        SetNoFileDefaults(app);
        delete MainWindow::Existing();
    }

    // An FFT file with no children.
    QString EmptyFftFile(const QString& name)
    {
        const QString path = dir.Path(name);
        EXPECT_TRUE(VirtualVolume::Create(path));
        return path;
    }
    void Add(const QString& path) { app.AddRecentItem(FileReference(path)); }
    void Choose(const QString& path)
    {
        for (QAction* action : app.FileRecentItems()->actions())
            if (static_cast<MyRecentFilesMenuItemClass*>(action)->Tag() == path)
                return action->trigger();
        ADD_FAILURE() << "no entry for " << path.toStdString();
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (QAction* action : app.FileRecentItems()->actions())
            texts << action->text();
        return texts;
    }
    void Restart()
    {
        app.WritePrefs();
        app.ReadPrefs();
    }

    App& app = *App::Instance();
    FixtureDir dir;
};

TEST_F(RecentItems, NewestFirstAndAChosenEntryMovesToTheTop)
{
    const QString a = EmptyFftFile("a.fft"), b = EmptyFftFile("b.fft"), c = EmptyFftFile("c.fft");
    Add(a);
    Add(b);
    Add(c);
    Add(dir.Path("A.FFT")); // the same path in other letters
    Add(b);
    EXPECT_EQ(app.RecentItemPaths(), QStringList({c, b, a}));
    EXPECT_EQ(Texts(), QStringList({"c.fft", "b.fft", "a.fft"}));

    Choose(a);
    EXPECT_EQ(app.RecentItemPaths(), QStringList({a, c, b}));
    EXPECT_EQ(MainWindow::Instance()->windowTitle(), "a.fft"); // opened in the main window

    // Two entries of one name: only the chosen one moves. A file gone since: nothing opens,
    // the entry still moves.
    QDir().mkpath(dir.Path("other"));
    const QString otherC = EmptyFftFile("other/c.fft");
    Add(otherC);
    QFile::remove(b);
    Choose(b);
    EXPECT_EQ(app.RecentItemPaths(), QStringList({b, otherC, a, c}));
    EXPECT_EQ(MainWindow::Instance()->windowTitle(), "a.fft");
    Choose(c);
    EXPECT_EQ(app.RecentItemPaths(), QStringList({c, b, otherC, a}));
    EXPECT_THROW(app.AddRecentItem(FileReference()), NilObjectException);
}

TEST_F(RecentItems, KeptAcrossARestartInTheirStoredForm)
{
    const QString a = EmptyFftFile("a.fft"), b = EmptyFftFile("b.fft"), c = EmptyFftFile("c.fft");
    Add(a);
    Add(b);
    Add(c);
    app.prefsRotateGraph = true; // a record behind the list
    Restart();
    EXPECT_EQ(app.RecentItemPaths(), QStringList({c, b, a}));
    EXPECT_EQ(Texts(), QStringList({"c.fft", "b.fft", "a.fft"}));
    EXPECT_TRUE(app.prefsRotateGraph);

    // The record: a big-endian count, then each path behind its length byte, top first.
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    const QBuffer* bytes = buffer.get();
    BinaryStream record(std::move(buffer));
    record.WriteUInt32(3);
    for (const QString& path : {c, b, a})
        record.WritePString(path);
    QFile file(app.prefsLocation.WritePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(bytes->data()));

    // A file deleted since is dropped at the next start; those behind it stay.
    QFile::remove(b);
    Restart();
    EXPECT_EQ(app.RecentItemPaths(), QStringList({c, a}));
}

TEST_F(RecentItems, ListsOfAnyLengthLeaveTheRecordsBehindThemReadable)
{
    for (int count : {0, 1001}) {
        app.ClearRecentItems();
        QStringList added;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.Write(QString("f%1.fft").arg(i), {});
            Add(path);
            added.prepend(path);
        }
        app.prefsRotateGraph = true;
        app.prefsSingleTraceWidth = 7;
        app.prefsBandwidthPercent = 55;
        Restart();
        // Only the newest thousand are kept: a longer list could not be read back.
        EXPECT_EQ(app.RecentItemPaths(), added.mid(0, 1000)) << count;
        EXPECT_TRUE(app.prefsRotateGraph) << count;
        EXPECT_EQ(app.prefsSingleTraceWidth, 7) << count;
        EXPECT_EQ(app.prefsBandwidthPercent, 55) << count;
    }
}

} // namespace
