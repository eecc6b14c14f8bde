// The setup dialog starting real runs: the request it hands to the main window, and the whole
// road a new user takes: File > Open I/Q Files, the file dialogs, Process, the progress, the
// first channel's waterfall, and the FFT file reopened from Recent Items.
//
// With VANTOREL_SHOTS set (say under xvfb-run with QT_QPA_PLATFORM=xcb), the dialog and
// the finished waterfall are saved there as setup.png, setup-filled.png and setup-waterfall.png.
#include "MainWindowTestSupport.h"
#include "RunFixture.h"
#include "SetupTestSupport.h"
#include "app/MainMenuBar.h"
#include "app/MyRecentFilesMenuItemClass.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/ScreenShot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Answers the next file dialog as a user would: its folder, the typed names, Return.
void AnswerNextFileDialog(const QString& folder, const QString& typed)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        dialog->setDirectory(folder);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Set, not typed key by key: the name completer's popup would take the Return.
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
        // A dialog that did not take the answer would hold the test in its loop for good.
        QTimer::singleShot(10000, [open = QPointer<QFileDialog>(dialog)] {
            if (open && open->isVisible()) {
                ADD_FAILURE() << "the file dialog did not take the typed names";
                open->reject();
            }
        });
    });
    poll->start();
}

class SetupRun : public SetupDialogTest {
protected:
    void SetUp() override
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        app = App::Instance();
        app->ClearRecentItems();
        app->alreadyProcessedIQFiles = false; // as just started: no restart advice
        window = FreshMainWindow();
        SetupDialogTest::SetUp();
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForRunEnd(window));
        SetupDialogTest::TearDown();
        app->ClearRecentItems();
        delete MainWindow::Existing();
    }

    MainWindow* window = nullptr;
    RunFixture recordings;
};

} // namespace

TEST_F(SetupRun, ProcessHandsTheRequestToTheMainWindow)
{
    // Tuned to a WX channel: a run with no channel in its band is refused. Long enough for a
    // line of four 64K blocks: a run that can make none is refused.
    const QString recording = WriteLinrad(dir, "rec.raw", {.centreMHz = 162.475, .seconds = 150});
    Add({recording});
    dialog->outputFile = FileReference(dir.Path("out.fft"));
    dialog->fftPopupMenu()->setCurrentText("64K");
    dialog->speedupPopupMenu()->setCurrentText("1/4");
    dialog->displayWidthTextField()->setText("20000.5");
    dialog->freqWidthTextField()->setText("5000.9");
    dialog->ppmTextField()->setText("2.5");
    dialog->TextFieldByteOffset()->setText("12.9");
    // WX outweighs a grid ticked again after it.
    dialog->CheckBoxNoaa()->click();
    dialog->kHz10CheckBox()->click();
    dialog->processPushButton()->click();

    ASSERT_TRUE(window->RunInProgress());
    const ReadDataThread& thread = *window->theReadDataThread;
    EXPECT_EQ(thread.fftSize, 65536u);
    EXPECT_EQ(thread.displayWidth, 20000);
    EXPECT_EQ(thread.DisplayFreqWidth, 5000);
    EXPECT_EQ(thread.speedupValue, 1);
    EXPECT_EQ(thread.divideValue, 4);
    EXPECT_EQ(thread.iqChannelNum, 0);
    EXPECT_EQ(window->mwCarrierFreqs, (std::vector<double>{162400, 162425, 162450, 162475, 162500, 162525, 162550}));
    EXPECT_EQ(app->RecentItemPaths().value(0), FileReference(dir.Path("out.fft")).NativePath());
    EXPECT_TRUE(app->alreadyProcessedIQFiles);
    EXPECT_EQ(app->ppm, 2.5);
    EXPECT_EQ(app->prefsDataOffset, 12);
    EXPECT_EQ(app->prefsDisplayWidth, 20000);
    FlushDeletes();
    EXPECT_EQ(OpenIqFilesWindow::Existing(), nullptr);

    // Process on a dialog opened while the run goes is refused, and the dialog stays.
    dialog = OpenIqFilesWindow::Instance();
    Add({recording});
    dialog->outputFile = FileReference(dir.Path("second.fft"));
    dialog->processPushButton()->click();
    EXPECT_TRUE(messages.texts.last().startsWith("A processing run is already in progress.")) << messages.texts.last().toStdString();
    EXPECT_EQ(OpenIqFilesWindow::Existing(), dialog);
}

TEST_F(SetupRun, NewUserProcessesRecordingsAndReopensTheFile)
{
    // Two recordings, a minute apart: a carrier in the 980 kHz channel that moves after the
    // first half of each, and one in the 1000 kHz channel.
    const std::vector<Tone> tones = {{-20000 + 40, 0.3, 0, 524288}, {-20000 - 30, 0.3, 524288},
                                     {15, 0.05}};
    recordings.WriteWav("later.wav", {.startUnix = 1700000060, .pairs = 1048576, .tones = tones});
    recordings.WriteWav("first.wav", {.startUnix = 1700000000, .pairs = 1048576, .tones = tones});
    const QString folder = recordings.Path("");
    const QString output = recordings.Path("night.fft");
    messages.texts.clear();
    dialog->close();
    FlushDeletes();

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    RegisterSetupWindows();
    MainMenuBar::Shared().Lookup("FileOpenIQFIles")->trigger();
    dialog = OpenIqFilesWindow::Existing();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    SaveShot(dialog, "setup.png");

    AnswerNextFileDialog(folder, "\"later.wav\" \"first.wav\"");
    QTest::mouseClick(dialog->AddFilesPushButton(), Qt::LeftButton);
    QTreeWidget* list = dialog->filesListbox();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "first.wav");
    EXPECT_EQ(dialog->freqRangeLabel()->text(), "Freq Range: 980 - 1020 kHz 16 bits");

    AnswerNextFileDialog(folder, "night.fft");
    QTest::mouseClick(dialog->setOutputFilePushButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->outputFileLabel()->text(), "night.fft");

    dialog->fftPopupMenu()->setCurrentText("64K");
    dialog->speedupPopupMenu()->setCurrentText("8");
    EXPECT_TRUE(dialog->LabelNotes()->text().startsWith("Estimated file size: 5 MB.")) << dialog->LabelNotes()->text().toStdString();
    SaveShot(dialog, "setup-filled.png");

    QTest::mouseClick(dialog->processPushButton(), Qt::LeftButton);
    ASSERT_TRUE(window->RunInProgress());
    EXPECT_TRUE(window->totalReadProgressBar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->totalReadProgressBar()->value() > 0; }, 60000));
    ASSERT_TRUE(WaitForRunEnd(window, 120000));
    EXPECT_EQ(OpenIqFilesWindow::Existing(), nullptr);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();

    // The first channel's waterfall is on show: 256 lines a recording, none lost between them.
    EXPECT_EQ(window->windowTitle(), "night.fft");
    ASSERT_TRUE(window->displayFrequency);
    EXPECT_EQ(window->displayFrequency->frequency, 980);
    EXPECT_GE(window->nLines, 2 * 128);
    EXPECT_FALSE(window->pic.isNull());
    EXPECT_FALSE(window->totalReadProgressBar()->isVisible());
    QTest::qWait(200);
    SaveShot(window, "setup-waterfall.png");

    // Later: a fresh main window, the file chosen from File > Recent Items.
    window = FreshMainWindow();
    EXPECT_NE(window->windowTitle(), "night.fft");
    const QList<QAction*> entries = app->FileRecentItems()->actions();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(static_cast<MyRecentFilesMenuItemClass*>(entries.first())->Tag(), FileReference(output).NativePath());
    entries.first()->trigger();
    EXPECT_EQ(window->windowTitle(), "night.fft");
    ASSERT_TRUE(window->displayFrequency);
    EXPECT_EQ(window->displayFrequency->frequency, 980);
    EXPECT_GE(window->nLines, 2 * 128);
}
