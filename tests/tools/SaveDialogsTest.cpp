// Every save of the program, answered through its real dialog with a name typed without an
// extension: the file written has the dialog's extension, so the matching Open dialog lists
// it. And a save from a tool window with no main window open opens none.
#include "CsvToolFixtures.h"
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "app/App.h"
#include "setup/OpenIqFilesWindow.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FileDialogAnswer.h"
#include "tools/ProcessFreqListWindow.h"
#include "tools/WindowCombineFftFiles.h"
#include "tools/WindowCsvFrequencyList.h"
#include "tools/WindowSelectIQFiles.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// Lets gtest print a QString in a failed expectation as quoted text, so a wrong path or message
// reads as a string in the failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Delivers the pending DeferredDelete events, so windows scheduled with deleteLater are destroyed
// now and not in a later test.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Returns the path only if a file exists there, else an empty string. A site that wrote nothing,
// or wrote under another name, then fails the comparison with the expected path.
QString IfWritten(const QString& path) { return QFile::exists(path) ? path : QString(); }

struct Saves : ::testing::Test {
    void SetUp() override
    {
        // Makes each file dialog Qt's own widget rather than the platform's, which is what
        // AnswerNextFileDialog answers.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        SetNoFileDefaults(*App::Instance());
        main = FreshMainWindow();
    }
    void TearDown() override
    {
        // Deletes whichever of these windows exist; delete on nullptr does nothing. The flush
        // afterwards also removes what they scheduled for deletion, so MainWindow::Existing() and
        // the other Existing() calls start empty.
        delete ProcessFreqListWindow::Existing();
        delete WindowCsvFrequencyList::Existing();
        delete WindowCombineFftFiles::Existing();
        delete WindowSelectIQFiles::Existing();
        delete OpenIqFilesWindow::Existing();
        delete MainWindow::Existing();
        FlushDeletes();
    }
    // The main window showing an FFT file of one channel.
    void OpenFftFile()
    {
        // Writes a one-channel FFT file into the fixture directory and opens it. The ASSERT only
        // returns from this helper, so a caller goes on even when no display frequency was set.
        main->OpenFftFile(FileReference(WriteFftFile(dir->Path("run.fft"), {{"00530.000", -60}})));
        ASSERT_TRUE(main->displayFrequency);
    }

    // Replaced for each site in the loop, so every site writes into an empty directory and
    // IfWritten cannot find an earlier site's file.
    std::unique_ptr<FixtureDir> dir = std::make_unique<FixtureDir>();
    MainWindow* main = nullptr;
};

TEST_F(Saves, ANameWithoutAnExtensionGetsTheOneOfItsDialog)
{
    // One save: the name typed into its dialog, the file name expected as the result, and the
    // filter list the dialog must offer.
    struct Site {
        const char* name;
        QString typed;
        QString written;
        QStringList filters;
        // Saves through the site's dialog; the path the site took or wrote.
        std::function<QString(Saves&)> save;
    };
    const QStringList csv{"CSV File (*.csv)"}, fft{"FFT File (*.fft)"}, all{"All Files (*)"};
    const Site sites[] = {
        {"setup dialog's FFT file", "night", "night.fft", fft,
         [](Saves&) {
             OpenIqFilesWindow* dialog = OpenIqFilesWindow::Instance();
             dialog->setOutputFilePushButton()->click();
             // Returns the path the dialog stored for the later output, not a file on disk.
             return dialog->outputFile.Path();
         }},
        {"Process Direct To CSV's CSV", "night.", "night.csv", csv,
         [](Saves&) {
             WindowSelectIQFiles* dialog = WindowSelectIQFiles::Instance();
             dialog->setOutputFilePushButton_Action();
             return dialog->outputFile.Path();
         }},
        {"Combine's output", "night", "night.fft", fft,
         [](Saves&) {
             WindowCombineFftFiles* window = WindowCombineFftFiles::Instance();
             window->PushButton4_Action();
             return window->Merge().OutputFile().Path();
         }},
        {"CSV Frequencies list", "night", "night.txt", {"Text File (*.txt)"},
         [](Saves& t) {
             WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
             // Gives the list one entry before the save is pushed.
             list->AddFrequency(530);
             list->PushButtonSave()->click();
             return IfWritten(t.dir->Path("night.txt"));
         }},
        {"waterfall picture", "night", "night.png", all,
         [](Saves& t) {
             t.OpenFftFile();
             // The expected file gets ".png" although this dialog offers only "All Files (*)".
             t.main->_FileSaveWaterfallImage_Action();
             return IfWritten(t.dir->Path("night.png"));
         }},
        {"single-frequency CSV", "night.", "night.csv", all,
         [](Saves& t) {
             t.OpenFftFile();
             QMenu menu;
             EXPECT_TRUE(t.main->CanvasWaterfall_ConstructContextualMenu(&menu, 5, 0));
             // Takes the fourth action of the menu built for that canvas point. QList::value
             // returns a null action if the menu has fewer.
             t.main->CanvasWaterfall_ContextualMenuAction(menu.actions().value(3));
             return IfWritten(t.dir->Path("night.csv"));
         }},
        {"Generate CSV File's CSV", "night", "night.csv", csv,
         [](Saves& t) {
             t.OpenFftFile();
             ProcessFreqListWindow* tool = ProcessFreqListWindow::Instance();
             const QString list = t.dir->Write("list.txt", "530\n");
             // The frequency list comes from this lambda, so the answered dialog is the only one
             // the save opens.
             tool->chooseListFile = [list] { return list; };
             tool->PushButton1()->click();
             // Runs the tool's timer step directly while its timer is active, without waiting on
             // the event loop. The guard stops it after 100 steps.
             for (int guard = 0; tool->TimerStateMachine()->isActive() && guard < 100; ++guard)
                 tool->TimerStateMachine_Action();
             return IfWritten(t.dir->Path("night.csv"));
         }},
    };
    for (const Site& site : sites) {
        SCOPED_TRACE(site.name);
        // Collects the messages shown during this save; any message fails the site and is printed
        // with the failure.
        CollectedMessages messages;
        const auto answer = AnswerNextFileDialog(dir->Path(site.typed));
        EXPECT_EQ(site.save(*this), dir->Path(site.written));
        EXPECT_TRUE(answer->answered);
        EXPECT_EQ(answer->filters, site.filters);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
        // Tears down and rebuilds the main window and directory, so the next site starts with no
        // tool window left from this one. gtest's own TearDown still runs once after the loop.
        TearDown();
        main = FreshMainWindow();
        dir = std::make_unique<FixtureDir>();
    }
}

TEST_F(Saves, ASaveFromAToolWindowOpensNoMainWindow)
{
    // With the main window gone and the deferred deletes flushed, any main window seen later must
    // have been created by a save.
    delete main;
    FlushDeletes();
    ASSERT_EQ(MainWindow::Existing(), nullptr);

    // The frequency list is saved.
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    list->AddFrequency(530);
    // Answers the save without a dialog.
    list->chooseSaveFile = [this] { return dir->Path("list.txt"); };
    list->PushButtonSave()->click();
    EXPECT_TRUE(QFile::exists(dir->Path("list.txt")));
    EXPECT_EQ(MainWindow::Existing(), nullptr);

    // Process Direct To CSV still refuses a listed recording as its output.
    CollectedMessages messages;
    const QString recording = WriteRecording(*dir, "rec.wav", {});
    WindowSelectIQFiles* dialog = WindowSelectIQFiles::Instance();
    // The recording is listed as an input and then chosen as the output. The frequency file is the
    // list saved above, so pushing Process reaches the check that refuses the output.
    dialog->chooseRecordings = [recording] { return QStringList{recording}; };
    dialog->AddFilesPushButton_Action();
    dialog->chooseOutputFile = [recording] { return recording; };
    dialog->setOutputFilePushButton_Action();
    dialog->chooseFrequencyFile = [this] { return dir->Path("list.txt"); };
    dialog->PushButtonSetFreqs_Action();
    dialog->processPushButton()->click();
    EXPECT_EQ(messages.texts.value(0),
              "rec.wav is one of the I/Q files to be processed, please select another filename");
    EXPECT_EQ(MainWindow::Existing(), nullptr);
}

} // namespace
