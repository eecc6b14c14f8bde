// Damaged FFT files opened while a good one is on show: one message naming the file and the
// damage, never the crash dialog, and the good file still open and working. In the window,
// and through open-probe, which also loads every channel of the file left on show.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/DamagedFftFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A good FFT file plus one copy for each entry of damaged::Table(), each altered by that entry's
// apply function; files holds the damaged copies in table order.
class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        damaged::WriteGoodFile(good);
        for (const damaged::Damage& d : damaged::Table()) {
            const QString path = dir.Path(QString("%1.fft").arg(d.name));
            // QFile::copy fails when the target already exists, so every damage name in the table
            // must be distinct.
            ASSERT_TRUE(QFile::copy(good, path));
            d.apply(path);
            files << path;
        }
    }

    FixtureDir dir;
    // Members are initialised in declaration order, so dir must stay declared before good, which
    // calls dir.Path.
    const QString good = dir.Path("good.fft");
    QStringList files;
};

// Runs the open-probe program, allows it 60 seconds, and requires a normal exit with code 0,
// showing its standard error otherwise. Its standard output is read as a JSON object; if that
// output is not a JSON object, the keys read below come back null or 0.
QJsonObject Probe(const QStringList& args)
{
    QProcess probe;
    probe.start(OPEN_PROBE, args);
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

TEST_F(DamagedFiles, EachIsRefusedAndTheFileOnShowStaysWorking)
{
    MainWindow* window = FreshMainWindow();
    {
        CollectedMessages messages;
        // The good file must open without any message, so that each later count of one belongs to
        // the damaged file alone.
        ASSERT_TRUE(window->OpenFftFile(FileReference(good)));
        ASSERT_TRUE(messages.texts.isEmpty());
    }
    // The good file's menu texts are kept to compare after each refused open.
    const QStringList menu = ChannelsMenuTexts();
    ASSERT_EQ(menu.size(), 4);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        CollectedMessages messages;
        EXPECT_FALSE(window->OpenFftFile(FileReference(path)));
        // Each refused open gives exactly one message, which begins with the damaged file's name
        // and " is damaged: ".
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].startsWith(QFileInfo(path).fileName() + " is damaged: "))
            << messages.texts[0].toStdString();

        // The title, the virtual file and the volume all still point at good.fft, so the refused
        // open changed none of the window's file state.
        EXPECT_EQ(window->windowTitle(), "good.fft");
        EXPECT_EQ(window->fVirtualFile.NativePath(), good);
        ASSERT_TRUE(window->fVirtualVolume);
        EXPECT_EQ(window->fVirtualVolume->Path(), good);
        EXPECT_EQ(ChannelsMenuTexts(), menu);
        // The good file still answers channel selection.
        window->SelectDisplayFrequency(1);
        EXPECT_EQ(window->nLines, int64_t(damaged::kLines));
        EXPECT_EQ(window->displayFrequency->frequency, 540);
        window->SelectDisplayFrequency(0);
        EXPECT_EQ(messages.texts.size(), 1);
    }
}

TEST_F(DamagedFiles, StrayBytesAfterOneChannelsLastLineLeaveEveryChannelShowingItsLines)
{
    const QString path = dir.Path("stray.fft");
    ASSERT_TRUE(QFile::copy(good, path));
    // Stray bytes after channel 1's last line make a partial line. Both channels must still load
    // kLines whole lines, and lastChannelIndex must follow each selection.
    damaged::AppendStrayBytes(path, damaged::kChannels[1]);
    MainWindow* window = FreshMainWindow();
    ASSERT_TRUE(window->OpenFftFile(FileReference(path)));
    EXPECT_EQ(ChannelsMenuTexts().size(), 4);
    for (const int64_t channel : {1, 0}) {
        window->SelectDisplayFrequency(channel);
        EXPECT_EQ(window->lastChannelIndex, channel);
        EXPECT_EQ(window->nLines, int64_t(damaged::kLines));
    }
}

// Runs of one channel are common: stray bytes after its last line cost it only those bytes.
TEST_F(DamagedFiles, AOneChannelFileWithStrayBytesOpensAndShowsItsLines)
{
    const QString path = dir.Path("one-stray.fft");
    ASSERT_TRUE(QFile::copy(good, path));
    // Dropping the second channel leaves a one-channel file with a partial last line. The probe
    // shows it with no message and one channel loaded, and the window loads kLines lines silently.
    damaged::DropChild(path, damaged::kChannels[1]);
    damaged::AppendStrayBytes(path, damaged::kChannels[0]);

    const QJsonObject r = Probe({path});
    EXPECT_EQ(r["shown"].toString(), path);
    EXPECT_EQ(r["messages"].toArray().size(), 0) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(r["channels"].toInt(), 1);
    EXPECT_EQ(r["loaded"].toInt(), 1);

    MainWindow* window = FreshMainWindow();
    CollectedMessages messages;
    ASSERT_TRUE(window->OpenFftFile(FileReference(path)));
    window->SelectDisplayFrequency(0);
    EXPECT_EQ(window->nLines, int64_t(damaged::kLines));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(DamagedFiles, OpenProbeKeepsTheGoodFileAndLoadsEveryChannel)
{
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        // "--first" puts the good file on show before the damaged one. The good file must stay
        // shown with one damage message, both its channels must be loaded, and "unhandled" must be
        // false.
        const QJsonObject r = Probe({"--first", good, path});
        EXPECT_EQ(r["shown"].toString(), good);
        ASSERT_EQ(r["messages"].toArray().size(), 1);
        EXPECT_TRUE(r["messages"][0].toString().contains(" is damaged: "));
        EXPECT_EQ(r["channels"].toInt(), 2);
        EXPECT_EQ(r["loaded"].toInt(), 2);
        EXPECT_FALSE(r["unhandled"].toBool());
    }
    // Without a file on show, nothing is shown; a good file shows and loads whole.
    const QJsonObject alone = Probe({files.first()});
    EXPECT_TRUE(alone["shown"].isNull());
    EXPECT_EQ(alone["channels"].toInt(), 0);
    const QJsonObject shown = Probe({good});
    EXPECT_EQ(shown["shown"].toString(), good);
    EXPECT_EQ(shown["messages"].toArray().size(), 0);
    EXPECT_EQ(shown["loaded"].toInt(), 2);

    // "--first" with no file after it must end with exit code 2, apart from the 0 that Probe
    // requires.
    QProcess bad;
    bad.start(OPEN_PROBE, {"--first"});
    ASSERT_TRUE(bad.waitForFinished(60000));
    EXPECT_EQ(bad.exitCode(), 2);
}

} // namespace
