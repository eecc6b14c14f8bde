// File and folder names that look like markup, shown in every window that names them: the
// label shows the name as it is, never as rich text, which would load the picture the name
// points at (a device read without end, or a pipe that blocks).
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "app/App.h"
#include "app/WindowTitle.h"
#include "setup/OpenIqFilesWindow.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/ScreenShot.h"
#include "tools/AutoProcessWindow.h"
#include "tools/WindowCsvFrequencyList.h"
#include "tools/WindowProcessToFile.h"
#include "tools/WindowSelectIQFiles.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Taken for markup, this is a picture read from a device that ends at once.
const QString kName = QStringLiteral("x<img src=\"&#47;dev&#47;null\">");

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Whether the label paints the same as a plain label of this text in its place.
bool PaintsAs(const QLabel* label, const QString& text)
{
    QLabel same(text, label->parentWidget());
    same.setTextFormat(Qt::PlainText);
    same.setGeometry(label->geometry());
    same.setAutoFillBackground(label->autoFillBackground());
    same.setPalette(label->palette());
    same.setFont(label->font());
    same.setAlignment(label->alignment());
    same.show();
    return const_cast<QLabel*>(label)->grab().toImage() == same.grab().toImage();
}

struct Shown {
    QWidget* window = nullptr;
    const QLabel* label = nullptr; // the label that names the file
    QString text;                  // what it should show
};

TEST(OutsideText, NamesAreShownAsPlainText)
{
    App& app = *App::Instance();
    SetNoFileDefaults(app);
    RegisterAutoProcessWindow();
    MainWindow* main = FreshMainWindow();
    FixtureDir dir;
    struct Window {
        const char* name;
        const char* shot;
        std::function<Shown()> show;
    };
    const Window windows[] = {
        {"setup dialog's output", "setup",
         [&] {
             OpenIqFilesWindow* dialog = OpenIqFilesWindow::Instance();
             dialog->chooseOutputFile = [&](const QString&) { return dir.Path(kName + ".fft"); };
             dialog->setOutputFilePushButton_Action();
             return Shown{dialog, dialog->outputFileLabel(), kName + ".fft"};
         }},
        {"Process Direct To CSV's output", "direct-csv",
         [&] {
             WindowSelectIQFiles* dialog = WindowSelectIQFiles::Instance();
             dialog->chooseOutputFile = [&] { return dir.Path(kName + ".csv"); };
             dialog->setOutputFilePushButton_Action();
             return Shown{dialog, dialog->outputFileLabel(), kName + ".csv"};
         }},
        {"Processing I/Q Files' status", "processing-iq-files",
         [&] {
             // A recording no reader takes: the run ends naming it.
             const QString recording = dir.Write(kName + ".wav", "not a recording");
             const QString list = dir.Write("list.txt", "1000\n");
             WindowProcessToFile* window = WindowProcessToFile::Instance();
             window->StartProcessing(FileReference(dir.Path("out.csv")), {FileReference(recording)}, 65536,
                                     FileReference(list), 100);
             return Shown{window, window->LabelStatus(),
                          "Finished: 0 of 1 recordings read whole; not read whole: " + kName + ".wav"};
         }},
        {"directory watcher's folder", "watcher",
         [&] {
             const QString folder = dir.Path(kName);
             EXPECT_TRUE(QDir().mkpath(folder));
             app.prefsMonitorDirectory = folder;
             main->PreStartProcessing(FileReference(dir.Path("o.fft")), {}, 200, 200, 4096, true, true, false, {},
                                      false, 1, 1, 1);
             AutoProcessWindow* window = AutoProcessWindow::Existing();
             return Shown{window, window ? window->LabelDirectory() : nullptr, FileReference(folder).NativePath()};
         }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        CollectedMessages messages;
        const Shown shown = w.show();
        ASSERT_TRUE(shown.window && shown.label);
        EXPECT_EQ(shown.label->text(), shown.text);
        // Every label of the window, not only the one that names the file.
        for (const QLabel* label : shown.window->findChildren<QLabel*>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.window));
        QCoreApplication::processEvents();
        SaveShot(shown.window, QString::fromLatin1(w.shot) + "-markup-name.png");
        shown.window->close();
        FlushDeletes();
    }
    EXPECT_TRUE(WaitForRunEnd(main));
    delete main;
    FlushDeletes();
}

// A name wider than the output label: it is shortened in the middle, the label's text and tool
// tip stay the whole name, and the dialog's first size is kept.
TEST(OutsideText, LongOutputNamesAreShortenedInTheMiddle)
{
    SetNoFileDefaults(*App::Instance());
    FixtureDir dir;
    const QString name = QStringLiteral("SDRuno_20231114_221320Z_1000kHz_night_session");
    struct Dialog {
        const char* shot;
        std::function<Shown()> show;
    };
    const Dialog dialogs[] = {
        {"setup",
         [&] {
             OpenIqFilesWindow* dialog = OpenIqFilesWindow::Instance();
             dialog->chooseOutputFile = [&](const QString&) { return dir.Path(name + ".fft"); };
             dialog->setOutputFilePushButton_Action();
             return Shown{dialog, dialog->outputFileLabel(), name + ".fft"};
         }},
        {"direct-csv",
         [&] {
             WindowSelectIQFiles* dialog = WindowSelectIQFiles::Instance();
             dialog->chooseOutputFile = [&] { return dir.Path(name + ".csv"); };
             dialog->setOutputFilePushButton_Action();
             return Shown{dialog, dialog->outputFileLabel(), name + ".csv"};
         }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.shot);
        const Shown shown = d.show();
        ASSERT_TRUE(shown.window && shown.label);
        const QSize firstSize = shown.window->size();
        shown.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window));
        QCoreApplication::processEvents();
        const QLabel* label = shown.label;
        ASSERT_GT(label->fontMetrics().horizontalAdvance(shown.text), label->contentsRect().width());
        EXPECT_EQ(label->text(), shown.text);
        EXPECT_EQ(label->toolTip(), shown.text);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(shown.window->size(), firstSize);

        // What the label paints is what a label of the shortened text paints in its place.
        const QString shortened = label->fontMetrics().elidedText(shown.text, Qt::ElideMiddle, label->width());
        ASSERT_TRUE(shortened.startsWith(QStringLiteral("SDRuno_")) && shortened.endsWith(shown.text.right(4)));
        EXPECT_TRUE(PaintsAs(label, shortened)) << "the name is cut at the label's edge";

        SaveShot(shown.window, QString::fromLatin1(d.shot) + "-long-output-name.png");
        shown.window->close();
        FlushDeletes();
    }
}

// Qt takes "[*]" in a title for the modified mark; a file's name is shown in a title as it is.
TEST(OutsideText, TitlesShowNamesAsTheyAre)
{
    const struct {
        QString name;
        QString droppedByQt; // what Qt shows when the name is set as the title unchanged
    } names[] = {
        {"night[*].fft", "night.fft"},
        {"[*][*]x", "[*]x"},
        {"x[*][*][*].fft", "x[*].fft"},
        {"[[*]]", "[]"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name.toStdString());
        QWidget window;
        window.setWindowTitle(n.name);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowHandle()->title(), n.droppedByQt);
        window.setWindowTitle(TitleShownAsIs(n.name));
        EXPECT_EQ(window.windowHandle()->title(), n.name);
    }

    // Every window that puts a file's name in its title.
    SetNoFileDefaults(*App::Instance());
    FixtureDir dir;
    const QString fft = QStringLiteral("night[*].fft");
    MainWindow* main = FreshMainWindow();
    StartRun(main, dir.Path(fft), {WriteRecording(dir, "a.wav", RecordingSpec{})});
    ASSERT_TRUE(WaitForRunEnd(main));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_EQ(main->windowHandle()->title(), fft) << "after the run";
    main = FreshMainWindow();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_TRUE(main->OpenFftFile(FileReference(dir.Path(fft))));
    EXPECT_EQ(main->windowHandle()->title(), fft) << "opened";

    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    list->SetFile(FileReference(dir.Write("list[*].txt", "1000\n")));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_EQ(list->windowHandle()->title(), "CSV Frequencies list[*].txt");
    list->close();
    delete main;
    FlushDeletes();
}

} // namespace
