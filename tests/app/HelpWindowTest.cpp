// The Help window: the manual's headings, the layout, Close Window, and the PDF copy with
// each of its failures. The built PDF is checked as the build left it.
#include "app/App.h"
#include "app/HelpWindow.h"
#include "app/MainMenuBar.h"
#include "app/VantorelDocs.h"
#include "platform/SpecialFolders.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FileSizeLimit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

App& TheApp() { return *App::Instance(); }

// A missing or unreadable file gives an empty array, so a missing copy and an empty one compare
// the same.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure the ASSERT returns only from this helper; the calling test carries on and fails later
// on what it reads.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A resources folder and a copy folder of the test's own; the PDF opener records its calls.
struct HelpFixture {
    QTemporaryDir dir;
    QList<QUrl> opened;
    // What the recording opener answers; false makes opening the copy fail.
    bool systemTakesIt = true;
    CollectedMessages messages;

    // Points the manual's source at dir/resources and the copy's destination at dir/data. It also
    // swaps the application's URL opener for one that records each URL and answers systemTakesIt.
    HelpFixture()
    {
        QDir(dir.path()).mkpath("resources");
        QDir(dir.path()).mkpath("data");
        UseDocsFolder(FileReference(dir.filePath("resources")));
        // The lambda keeps this, so it must be replaced before the fixture goes, as the destructor
        // does.
        HelpWindow::CopyFolder() = [this] { return FileReference(dir.filePath("data")); };
        TheApp().openUrl = [this](const QUrl& url) {
            opened << url;
            return systemTakesIt;
        };
    }
    // The real folders are put back in the destructor body, which runs before dir removes the
    // temporary folder.
    ~HelpFixture()
    {
        HelpWindow::CopyFolder() = ApplicationDataFolder;
        UseDocsFolder(ResourcesFolder());
    }
    QString Copy() const { return dir.filePath("data/VantorelDocs.pdf"); }
    void PutManual(const QByteArray& bytes) { WriteFile(dir.filePath("resources/Vantorel Docs.pdf"), bytes); }
    // One click on the PDF button of the single help window, then the window is closed again.
    void Press()
    {
        HelpWindow* help = HelpWindow::Instance();
        help->PushButton1()->click();
        help->close();
    }
};

} // namespace

TEST(HelpWindow, ManualHeadingsInOrderNamingTheVersion)
{
    const QString text = HelpWindow::ManualText();
    const QStringList lines = text.split(u'\n');
    // More than 20 lines guards the index reads below.
    ASSERT_GT(lines.size(), 20);
    EXPECT_EQ(lines[0], "Vantorel");
    EXPECT_TRUE(lines[1].contains(App::Version())) << lines[1].toStdString();
    EXPECT_TRUE(text.endsWith("\n\n"));
    // at is the line of the last heading found, and each heading must come strictly after it, so
    // the loop checks order as well as presence.
    qsizetype at = 0;
    for (const char* heading : {"General Usage", "Palette Files", "Generate CSV File", "Typical use:",
                                "Generating a CSV frequency file:", "Process Directly To CSV File",
                                "Preferences Window", "Version History:"}) {
        const qsizetype found = lines.indexOf(QString::fromLatin1(heading), at);
        EXPECT_GT(found, at) << heading;
        // Keeping the larger value stops a missing heading (index -1) from moving the search back
        // to the start.
        at = std::max(at, found);
    }
    for (const char* example : {"1710 kHz", "1600 kHz", "1730 kHz"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(example))) << example;
    // The entry two lines below the history heading begins with the current version.
    EXPECT_TRUE(lines[lines.indexOf("Version History:") + 2].startsWith(App::Version()));
}

// The manual's shortcut list and the menu bar's keys, both ways: a key added, moved or
// dropped in the bar shows here until the manual says the same.
TEST(HelpWindow, ManualListsEveryMenuKeyAndNoOther)
{
    // Drops the & mnemonic markers and lowercases, so &Quit under &File matches a manual line such
    // as - Ctrl+Q: File > Quit.
    const auto plain = [](QString text) { return text.remove(u'&').toLower(); };
    QStringList inBar;
    // PortableText writes Ctrl+ on every platform, matching the manual's line prefix.
    for (const QMenu* menu : MainMenuBar::Shared().Menus())
        for (const QAction* item : menu->actions())
            if (!item->shortcut().isEmpty())
                inBar << plain("- " + item->shortcut().toString(QKeySequence::PortableText) + ": " + menu->title()
                               + " > " + item->text());
    QStringList inManual;
    // Only lines beginning with - Ctrl+ count as shortcut lines, so a bar key must use Ctrl to be
    // matched.
    for (const QString& line : HelpWindow::ManualText().split(u'\n'))
        if (line.startsWith("- Ctrl+"))
            inManual << plain(line);
    inBar.sort();
    inManual.sort();
    // At least ten keys keeps the comparison from passing with both lists empty.
    EXPECT_GE(inBar.size(), 10);
    // Sorted and joined into one string, so order does not matter and a failure shows the whole
    // difference.
    EXPECT_EQ(inManual.join(u'\n').toStdString(), inBar.join(u'\n').toStdString());
}

TEST(HelpWindow, OneWindowAnchoredAndClosedByCloseWindow)
{
    HelpWindow* help = HelpWindow::Instance();
    EXPECT_EQ(HelpWindow::Instance(), help);
    EXPECT_EQ(help->windowTitle(), "Help");
    EXPECT_EQ(help->size(), QSize(600, 400));
    EXPECT_EQ(help->minimumSize(), QSize(64, 64));
    // The text area starts 37 pixels down and fills the rest: 400 - 37 = 363 at the default size,
    // and 700 - 37 = 663 after the resize. The button keeps its place and size.
    EXPECT_EQ(help->TextArea1()->geometry(), QRect(0, 37, 600, 363));
    EXPECT_EQ(help->PushButton1()->geometry(), QRect(12, 5, 229, 20));
    EXPECT_EQ(help->PushButton1()->text(), "Open PDF File In External Viewer");
    EXPECT_TRUE(help->TextArea1()->isReadOnly());
    EXPECT_TRUE(help->TextArea1()->toPlainText().startsWith("Vantorel\n"));
    help->show();
    help->resize(900, 700);
    EXPECT_EQ(help->TextArea1()->geometry(), QRect(0, 37, 900, 663));
    EXPECT_EQ(help->PushButton1()->geometry(), QRect(12, 5, 229, 20));

    // The help window must be the active window so that Close Window is dispatched to it.
    help->activateWindow();
    QApplication::setActiveWindow(help);
    QAction* close = MainMenuBar::Shared().Lookup("FileCloseWindow");
    ASSERT_TRUE(close);
    EXPECT_TRUE(MainMenuBar::Shared().Dispatch(close));
    // The window goes through deferred deletion; running those events lets Existing report it
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(HelpWindow::Existing(), nullptr);
}

TEST(HelpWindow, TwoPressesWriteTheCopyAnewAndOpenIt)
{
    HelpFixture f;
    f.PutManual("%PDF-1.4 first");
    f.Press();
    EXPECT_EQ(ReadAll(f.Copy()), "%PDF-1.4 first");
    f.PutManual("%PDF-1.4 changed"); // read once per run: the second press writes the same bytes
    // Stale bytes in the copy show that a press rewrites it each time, not only when it is
    // missing.
    WriteFile(f.Copy(), "stale");
    f.Press();
    EXPECT_EQ(ReadAll(f.Copy()), "%PDF-1.4 first");
    ASSERT_EQ(f.opened.size(), 2);
    EXPECT_EQ(f.opened[1], QUrl::fromLocalFile(f.Copy()));
    EXPECT_TRUE(f.messages.texts.isEmpty());
    // Only the copy is left in the folder, with no temporary file beside it.
    EXPECT_EQ(QDir(f.dir.filePath("data")).entryList(QDir::Files), QStringList{"VantorelDocs.pdf"});
}

TEST(HelpWindow, EveryFailedPressSaysWhatFailedAndWhere)
{
    // The message names the copy's folder with native separators.
    const auto couldNotOpen = [](const HelpFixture& f) {
        return QStringList{"Could not open docs\n\nThe copy was to be written to the folder "
                           + QDir::toNativeSeparators(f.dir.filePath("data"))};
    };
    // "Could not write" the copy's path, a colon and a reason.
    const auto couldNotWrite = [](const HelpFixture& f, const QString& folder) {
        ASSERT_EQ(f.messages.texts.size(), 1);
        const QString start = "Could not write " + QDir::toNativeSeparators(folder + "/VantorelDocs.pdf") + ": ";
        EXPECT_TRUE(f.messages.texts[0].startsWith(start)) << f.messages.texts[0].toStdString();
        // Something must follow the colon: the reason the write failed.
        EXPECT_GT(f.messages.texts[0].size(), start.size());
    };
    {
        HelpFixture f; // no manual in the resources: no zero-length copy
        f.Press();
        EXPECT_EQ(f.messages.texts, couldNotOpen(f));
        // Nothing is written when the manual cannot be read.
        EXPECT_FALSE(QFileInfo::exists(f.Copy()));
        EXPECT_TRUE(f.opened.isEmpty());
    }
    {
        HelpFixture f; // a copy folder that cannot be made (a file stands in its way)
        f.PutManual("%PDF-1.4");
        WriteFile(f.dir.filePath("blocker"), "x");
        // A folder under an ordinary file cannot be created, so the write fails before any byte is
        // written.
        HelpWindow::CopyFolder() = [&] { return FileReference(f.dir.filePath("blocker/data")); };
        f.Press();
        couldNotWrite(f, f.dir.filePath("blocker/data"));
        EXPECT_TRUE(f.opened.isEmpty());
    }
    {
        HelpFixture f; // the write fails at the last step: nothing half written is left
        f.PutManual("%PDF-1.4");
        // A folder with an entry in it holds the copy's name, so putting the finished file in its
        // place fails.
        QDir(f.dir.filePath("data")).mkpath("VantorelDocs.pdf/inside");
        f.Press();
        couldNotWrite(f, f.dir.filePath("data"));
        // No file at all is left in the folder, so the partly written copy is gone too.
        EXPECT_EQ(QDir(f.dir.filePath("data")).entryList(QDir::Files), QStringList{});
        EXPECT_TRUE(f.opened.isEmpty());
    }
    {
        HelpFixture f; // a full disk: the copy there before stays byte for byte
        f.PutManual("%PDF-1.4 a manual longer than the room left");
        WriteFile(f.Copy(), "the earlier copy");
        {
            // The limit holds only inside this scope, so the checks after it run without it.
            FileSizeLimit full(8);
            f.Press();
        }
        couldNotWrite(f, f.dir.filePath("data"));
        EXPECT_EQ(ReadAll(f.Copy()), "the earlier copy");
        EXPECT_EQ(QDir(f.dir.filePath("data")).entryList(QDir::Files), QStringList{"VantorelDocs.pdf"});
        EXPECT_TRUE(f.opened.isEmpty());
    }
    {
        HelpFixture f; // no program opens PDF files: the copy is there, and the message says where
        f.PutManual("%PDF-1.4");
        f.systemTakesIt = false;
        f.Press();
        EXPECT_EQ(f.messages.texts, QStringList{"No program to open PDF files was found\n\nThe manual was written to "
                                                + QDir::toNativeSeparators(f.Copy())});
        EXPECT_EQ(ReadAll(f.Copy()), "%PDF-1.4");
        // The copy is written first; the single attempt to open it is what failed.
        EXPECT_EQ(f.opened.size(), 1);
    }
}

TEST(HelpWindow, ALinkNamedLikeTheCopyIsReplacedNotFollowed)
{
    HelpFixture f;
    f.PutManual("%PDF-1.4 manual");
    const QString target = f.dir.filePath("precious.txt");
    WriteFile(target, "keep me");
    // Before the press, the copy's path is a symbolic link to another file.
    ASSERT_TRUE(QFile::link(target, f.Copy()));
    f.Press();
    EXPECT_EQ(ReadAll(target), "keep me");
    // The press replaces the link with a regular file instead of writing through it to the target.
    EXPECT_FALSE(QFileInfo(f.Copy()).isSymLink());
    EXPECT_EQ(ReadAll(f.Copy()), "%PDF-1.4 manual");
}

TEST(HelpWindow, TheBuiltPdfIsWellFormed)
{
    const QByteArray pdf = ReadAll(ResourcesFolder().Child("Vantorel Docs.pdf").NativePath());
    ASSERT_GT(pdf.size(), 1000) << "the build renders the manual into the resources folder";
    EXPECT_TRUE(pdf.startsWith("%PDF-1."));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(pdf.contains("/Type /Catalog"));
    // Matching /Type /Page followed by a newline, return or space skips /Type /Pages, so this
    // counts page objects: at least two pages.
    EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
    EXPECT_TRUE(pdf.contains("DejaVuSans")); // the text is set in an embedded font
    const qsizetype xref = pdf.lastIndexOf("startxref");
    ASSERT_GT(xref, 0);
    // startxref is nine characters long; the number on the next line is the byte offset of the
    // cross-reference table.
    const qsizetype offset = pdf.mid(xref + 9).trimmed().split('\n').first().trimmed().toLongLong();
    EXPECT_TRUE(pdf.mid(offset).startsWith("xref")) << "startxref points at the cross-reference table";
}
