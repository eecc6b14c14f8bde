// The Notes window on real FFT files: the round trip of NOTES.DAT, one window, saving on
// every way out, notes staying with the file they belong to, and a failed save.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/NotesWindow.h"
#include "fftfile/NotesFile.h"
#include "fftfile/VirtualVolume.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FullDisk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

// googletest finds this overload for QString values, so failed comparisons print the text in
// quotes rather than as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test gets a fresh hidden main window and its own fixture directory; teardown removes any
// notes window and the main window, so the next test starts with neither.
class Notes : public ::testing::Test {
protected:
    void SetUp() override { window = FreshMainWindow(); }
    void TearDown() override
    {
        if (NotesWindow* notes = NotesWindow::Existing()) {
            // CloseForQuit is used rather than close because, as the failed-save test shows, a
            // plain close leaves the window open when its save fails.
            NotesWindow::CloseForQuit();
            (void)notes;
        }
        delete MainWindow::Existing();
        // Windows closed during the test are only gone from Existing() after deferred deletions
        // are delivered, so they are flushed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Creates an FFT container at the fixture path, with a NOTES.DAT holding the given bytes if
    // any; without them the container has no notes file, and Stored() reads it as nullopt.
    QString FftFile(const QString& name, const std::optional<QByteArray>& notes = {})
    {
        const QString path = dir.Path(name);
        auto volume = VirtualVolume::Create(path);
        EXPECT_TRUE(volume);
        if (notes)
            volume->Child(NotesFile::Name).Replace(*notes);
        volume->Close();
        return path;
    }
    NotesWindow* ViewNotes()
    {
        // The action only reports whether it ran; the window comes from Existing(), so viewing
        // twice yields the same window.
        EXPECT_TRUE(window->_EditViewNotes_Action());
        return NotesWindow::Existing();
    }
    // Lets a closed notes window actually be destroyed, so Existing() and the stored bytes can be
    // checked right after.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Reopens the container from disk on its own, apart from the main window's handle, so it shows
    // what was really written; nullopt if it cannot be opened.
    static std::optional<QByteArray> Stored(const QString& path)
    {
        const auto volume = VirtualVolume::Open(path);
        return volume ? NotesFile::ReadBytes(*volume) : std::nullopt;
    }

    FixtureDir dir;
    MainWindow* window = nullptr;
};

} // namespace

// For each text, typed notes are saved as UTF-8 on close; then reopening shows the same text, and
// closing without an edit writes identical bytes.
TEST_F(Notes, RoundTripByteForByte)
{
    const struct {
        QString text;
        bool typeable; // "\r\n" only ever comes from a file
    } cases[] = {
        {"", true},
        {"one line", true},
        {"two\nlines", true},
        {"ends with a line end\n", true},
        {"\n\nblank lines first", true},
        {QString::fromUtf8("non-ASCII: 1602 kHz \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBB no\xC2\xA0" "break"), true},
        {"a tab\there", true},
        {"windows\r\nline ends\r\n", false},
    };
    const QString path = FftFile("notes.fft");
    window->OpenFftFile(FileReference(path));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.typeable) {
            NotesWindow* notes = ViewNotes();
            ASSERT_TRUE(notes);
            notes->TextArea1()->setPlainText(c.text);
            notes->close();
            Settle();
            EXPECT_EQ(Stored(path), c.text.toUtf8());
        } else {
            // setPlainText cannot produce "\r\n", so these bytes are written through the main
            // window's open volume, and the next view reads them from there.
            window->fVirtualVolume->Child(NotesFile::Name).Replace(c.text.toUtf8());
        }
        NotesWindow* notes = ViewNotes();
        ASSERT_TRUE(notes);
        EXPECT_EQ(notes->NotesText(), c.text);
        notes->close(); // untouched: the same bytes again
        Settle();
        EXPECT_EQ(Stored(path), c.text.toUtf8());
    }
}

// HTML put into the editor is stored as plain text: each paragraph ends in "\n" and bold and
// italic are lost; a fresh container shows empty notes.
TEST_F(Notes, StylingIsDroppedAndAMissingFileMeansNoNotes)
{
    const QString path = FftFile("styled.fft");
    window->OpenFftFile(FileReference(path));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->NotesText(), "");
    notes->TextArea1()->setHtml("<p><b>bold</b> and <i>italic</i></p><p>next</p>");
    notes->close();
    Settle();
    EXPECT_EQ(Stored(path), QByteArray("bold and italic\nnext"));
    notes = ViewNotes();
    // Qt's toHtml marks bold text with font-weight:700, so its absence shows the reloaded text
    // carries no bold.
    EXPECT_EQ(notes->TextArea1()->toHtml().contains("font-weight:700"), false);
}

TEST_F(Notes, OneWindowWithTypingIntactAndCloseWindowAsTheCloseBox)
{
    const QString path = FftFile("one.fft", QByteArray("stored"));
    window->OpenFftFile(FileReference(path));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->windowTitle(), "Notes");
    EXPECT_EQ(notes->size(), QSize(600, 400));
    EXPECT_EQ(notes->TextArea1()->geometry(), QRect(0, 0, 600, 400));
    notes->TextArea1()->moveCursor(QTextCursor::End);
    notes->TextArea1()->insertPlainText(" and typed");
    EXPECT_EQ(ViewNotes(), notes);
    EXPECT_EQ(notes->NotesText(), "stored and typed");

    notes->show();
    notes->activateWindow();
    // The notes window is made the active window so that the dispatched Close Window command acts
    // on it rather than on the main window.
    QApplication::setActiveWindow(notes);
    EXPECT_TRUE(MainMenuBar::Shared().Dispatch(MainMenuBar::Shared().Lookup("FileCloseWindow")));
    Settle();
    EXPECT_EQ(NotesWindow::Existing(), nullptr);
    EXPECT_EQ(Stored(path), QByteArray("stored and typed"));
}

// Opening another file, or deleting the main window, closes the notes window and saves its text
// into the file it was opened for, never into the newly opened file.
TEST_F(Notes, NotesStayWithTheirFileWhenTheMainWindowLetsGoOfIt)
{
    const QString first = FftFile("first.fft");
    const QString second = FftFile("second.fft");
    window->OpenFftFile(FileReference(first));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    notes->TextArea1()->setPlainText("about the first file");
    window->OpenFftFile(FileReference(second)); // another file opened
    Settle();
    EXPECT_EQ(NotesWindow::Existing(), nullptr);
    EXPECT_EQ(Stored(first), QByteArray("about the first file"));
    // The second file was never given notes, so it still has no notes file.
    EXPECT_EQ(Stored(second), std::nullopt);

    notes = ViewNotes();
    ASSERT_TRUE(notes);
    notes->TextArea1()->setPlainText("about the second file");
    delete window; // the main window closed
    window = nullptr;
    Settle();
    EXPECT_EQ(NotesWindow::Existing(), nullptr);
    EXPECT_EQ(Stored(second), QByteArray("about the second file"));
    EXPECT_EQ(Stored(first), QByteArray("about the first file"));
}

// Starting a run closes the notes window and saves into the open file; the run's output is then
// shown, and notes written into it must not turn up as a channel.
TEST_F(Notes, ARunStartedSavesTheOpenFilesNotesAndTheRunsFileListsNoNotesChannel)
{
    const QString opened = FftFile("opened.fft");
    window->OpenFftFile(FileReference(opened));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    notes->TextArea1()->setPlainText("before the run");
    const QString recording = WriteRecording(dir, "rec.wav", {});
    const QString output = dir.Path("run.fft");
    StartRun(window, output, {recording});
    Settle();
    EXPECT_EQ(NotesWindow::Existing(), nullptr);
    EXPECT_EQ(Stored(opened), QByteArray("before the run"));
    ASSERT_TRUE(WaitForRunEnd(window));

    notes = ViewNotes(); // the run's file, now on show
    ASSERT_TRUE(notes);
    notes->TextArea1()->setPlainText("after the run");
    notes->close();
    Settle();
    // Switching to another file and back makes the output be read again, now with a NOTES.DAT in
    // it, before its channels are checked.
    window->OpenFftFile(FileReference(opened));
    window->OpenFftFile(FileReference(output));
    EXPECT_EQ(Stored(output), QByteArray("after the run"));
    ASSERT_FALSE(window->theReadDataThread->theFrequencies.empty());
    // Each channel's storage file is checked by name, so the notes file in the container must not
    // have been taken for a channel.
    for (const auto& channel : window->theReadDataThread->theFrequencies)
        EXPECT_FALSE(channel->storageFile->Name().contains("NOTES")) << channel->storageFile->Name().toStdString();
    for (QAction* item : window->ChannelsMenu()->actions())
        EXPECT_FALSE(item->text().contains("NOTES"));
}

TEST_F(Notes, SavedAtQuit)
{
    const QString path = FftFile("quit.fft");
    window->OpenFftFile(FileReference(path));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    notes->TextArea1()->setPlainText("written at quit");
    // Quitting through the application's Event_CancelClose closes the notes window and writes its
    // text.
    App::Instance()->Event_CancelClose();
    Settle();
    EXPECT_EQ(NotesWindow::Existing(), nullptr);
    EXPECT_EQ(Stored(path), QByteArray("written at quit"));
}

// Once the container is closed, a plain close reports one message with the path and keeps the
// window open with its text; CloseForQuit reports again but closes anyway, and the file keeps its
// old notes.
TEST_F(Notes, AFailedSaveSaysSoAndKeepsTheWindowOpenUnlessQuitting)
{
    const QString path = FftFile("failing.fft", QByteArray("old notes"));
    window->OpenFftFile(FileReference(path));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    notes->TextArea1()->setPlainText("new notes");
    notes->Volume()->Close(); // every later use of the container fails
    {
        // messages.texts holds the messages raised while this object lives; their count is checked
        // below.
        CollectedMessages messages;
        notes->close();
        Settle();
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].startsWith("Could not write the notes into " + QDir::toNativeSeparators(path) + ": "))
            << messages.texts[0].toStdString();
        EXPECT_EQ(NotesWindow::Existing(), notes);
        EXPECT_EQ(notes->NotesText(), "new notes");

        NotesWindow::CloseForQuit();
        Settle();
        // The second message comes from the quit close, which fails the same way but still closes
        // the window.
        EXPECT_EQ(messages.texts.size(), 2);
        EXPECT_EQ(NotesWindow::Existing(), nullptr);
    }
    delete window;
    window = nullptr;
    EXPECT_EQ(Stored(path), QByteArray("old notes"));
}

TEST_F(Notes, AFullDiskKeepsTheNotesThereBeforeByteForByte)
{
    fulldisk::Install();
    const QByteArray before("notes there before");
    const QString path = FftFile("full.fft", before);
    window->OpenFftFile(FileReference(path));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    // "new notes " is 10 characters, so 30000 repeats make 300000 characters, more than the full
    // disk can take.
    notes->TextArea1()->setPlainText(QStringLiteral("new notes ").repeated(30000)); // needs pages the disk lacks
    {
        CollectedMessages messages;
        fulldisk::Full() = true;
        notes->close();
        Settle();
        NotesWindow::CloseForQuit();
        Settle();
        delete window; // the container closes on the full disk
        window = nullptr;
        // The disk is set back before the assertions, since a failing ASSERT returns early and
        // would leave later tests on a full disk.
        fulldisk::Full() = false;
        ASSERT_EQ(messages.texts.size(), 2);
        const QString start = "Could not write the notes into " + QDir::toNativeSeparators(path) + ": ";
        EXPECT_TRUE(messages.texts[0].startsWith(start)) << messages.texts[0].toStdString();
        // The message must go on past the colon, giving a reason for the failure.
        EXPECT_GT(messages.texts[0].size(), start.size()) << messages.texts[0].toStdString();
    }
    EXPECT_EQ(Stored(path), before);
}

// Notes with mixed line ends, or with bytes that are not valid UTF-8, are stored back unchanged
// when closed without an edit; only an edit rewrites them as UTF-8.
TEST_F(Notes, NotesTheTextAreaCannotGiveBackAreRewrittenOnlyOnceEdited)
{
    const QByteArray mixed("mixed\r\nline\nends\rhere");
    const QString mixedPath = FftFile("mixed.fft", mixed);
    window->OpenFftFile(FileReference(mixedPath));
    ASSERT_TRUE(ViewNotes());
    NotesWindow::Existing()->close();
    Settle();
    EXPECT_EQ(Stored(mixedPath), mixed);

    const QByteArray raw("caf\xE9 1602\xFF", 9);
    const QString path = FftFile("latin1.fft", raw);
    window->OpenFftFile(FileReference(path));
    NotesWindow* notes = ViewNotes();
    ASSERT_TRUE(notes);
    notes->close();
    Settle();
    EXPECT_EQ(Stored(path), raw);

    notes = ViewNotes();
    ASSERT_TRUE(notes);
    notes->TextArea1()->moveCursor(QTextCursor::End);
    notes->TextArea1()->insertPlainText("!");
    notes->close();
    Settle();
    const std::optional<QByteArray> rewritten = Stored(path);
    ASSERT_TRUE(rewritten);
    EXPECT_TRUE(rewritten->endsWith("!"));
    // Decoding and encoding again gives back the same bytes only when the stored bytes are valid
    // UTF-8.
    EXPECT_TRUE(QString::fromUtf8(*rewritten).toUtf8() == *rewritten);
}

TEST_F(Notes, ALongRunWithoutABreakIsWrappedAnywhereAndKeptWhole)
{
    // Word wrapping takes minutes over a megabyte of zeros; a run a little past the limit
    // shows the switch without that wait.
    const struct {
        const char* file;
        QByteArray notes;
        QTextOption::WrapMode wrap;
    } cases[] = {
        {"words.fft", "words " + QByteArray(4096, 'x') + " wrap at their ends", QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"zeros.fft", "zeros " + QByteArray(4097, '\0') + " end", QTextOption::WrapAnywhere},
    };
    // The run of 4096 'x's still wraps at word ends, while the run of 4097 NULs switches to
    // wrapping anywhere.
    for (const auto& c : cases) {
        const QString path = FftFile(c.file, c.notes);
        window->OpenFftFile(FileReference(path));
        NotesWindow* notes = ViewNotes();
        ASSERT_TRUE(notes);
        EXPECT_EQ(notes->TextArea1()->wordWrapMode(), c.wrap);
        // Every byte here is ASCII or NUL, which is one character each, so the sizes match only if
        // nothing was dropped.
        EXPECT_EQ(notes->NotesText().size(), c.notes.size());
        notes->close();
        Settle();
        EXPECT_EQ(Stored(path), c.notes);
    }
}

// With no FFT file open, Instance() gives no window and raises a single message saying so.
TEST_F(Notes, NoFileOpenSaysSo)
{
    CollectedMessages messages;
    EXPECT_EQ(NotesWindow::Instance(), nullptr);
    EXPECT_EQ(messages.texts, QStringList{"No FFT file open"});
}
