// The combine window: its layout, its single instance from the File menu, the choosing
// buttons and the Start rule, the files the main window holds, a failed merge and closing
// half-way.
#include "tools/WindowCombineFftFiles.h"
#include "CombineTestSupport.h"
#include "MainWindowTestSupport.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FullDisk.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Closes the window and lets it go, as the close box does.
void CloseCombineWindow()
{
    // close() alone may leave the object alive. Flushing the posted DeferredDelete events makes
    // the close take full effect now, so Existing() is null and the next open builds a fresh
    // window.
    if (WindowCombineFftFiles* window = WindowCombineFftFiles::Existing()) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(WindowCombineFftFiles::Existing(), nullptr);
}

// The window from the File menu, its dialogs answering from lists (empty: cancelled).
WindowCombineFftFiles* OpenFromMenu(QStringList* fftAnswers = nullptr, QStringList* outputAnswers = nullptr)
{
    RegisterCombineWindow();
    // Reuses a main window that earlier steps set up, for example one holding a file or a running
    // job, so the combine window sees that state.
    MainWindow* main = MainWindow::Existing() ? MainWindow::Existing() : FreshMainWindow();
    EXPECT_TRUE(main->_FileCombineFFTFiles_Action());
    WindowCombineFftFiles* window = WindowCombineFftFiles::Existing();
    // The lambdas replace the file dialogs and keep pointers to the caller's lists, which must
    // outlive every button press. Each call takes the next answer in the list, and an empty list
    // returns an empty string, which counts as a cancelled dialog. Tests append answers between
    // presses.
    if (window && fftAnswers)
        window->chooseFftFile
            = [fftAnswers](const QString&) { return fftAnswers->isEmpty() ? QString() : fftAnswers->takeFirst(); };
    if (window && outputAnswers)
        window->chooseOutputFile = [outputAnswers](const QString&, const QString&) {
            return outputAnswers->isEmpty() ? QString() : outputAnswers->takeFirst();
        };
    return window;
}

// The window from the File menu with both FFT files and the output chosen from the lists.
WindowCombineFftFiles* OpenWithAllThreeChosen(QStringList* fftAnswers, QStringList* outputAnswers)
{
    WindowCombineFftFiles* window = OpenFromMenu(fftAnswers, outputAnswers);
    // Buttons 1, 2 and 4 choose the first file, the second file and the output, in that order, so
    // fftAnswers needs two entries and outputAnswers one.
    window->PushButton1_Action();
    window->PushButton2_Action();
    window->PushButton4_Action();
    return window;
}

TEST(WindowCombineFftFiles, OpensWithItsLayoutAndOnlyTheLogFollowsAResize)
{
    WindowCombineFftFiles* window = OpenFromMenu();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Untitled");
    EXPECT_EQ(window->size(), QSize(600, 504));
    EXPECT_EQ(window->minimumSize(), QSize(64, 64));
    EXPECT_EQ(window->maximumSize(), QSize(32000, 32000));

    struct Control {
        QWidget* widget;
        QRect bounds;
        QString text;
        bool enabled;
    } controls[] = {
        {window->PushButton1(), {20, 20, 80, 20}, "Set File 1", true},
        {window->PushButton2(), {20, 52, 80, 20}, "Set File 2", true},
        {window->LabelFile1(), {112, 20, 468, 20}, "Untitled", true},
        {window->LabelFile2(), {112, 52, 468, 20}, "Untitled", true},
        {window->PushButton3(), {20, 122, 80, 20}, "Start", false},
        {window->TextArea1(), {20, 174, 560, 310}, "", true},
        {window->PushButton4(), {20, 84, 80, 20}, "Set Output", true},
        {window->LabelFileOutput(), {112, 84, 468, 20}, "Untitled", true},
    };
    // SCOPED_TRACE names the control that fails. Buttons are also checked not to be default, so
    // Return presses none of them. The one widget that is neither a button nor a label is the log,
    // compared by its plain text.
    for (const Control& c : controls) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->geometry(), c.bounds);
        EXPECT_EQ(c.widget->isEnabled(), c.enabled);
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text(), c.text);
            EXPECT_FALSE(button->isDefault() || button->autoDefault());
        } else if (auto* label = qobject_cast<QLabel*>(c.widget))
            EXPECT_EQ(label->text(), c.text);
        else
            EXPECT_EQ(window->TextArea1()->toPlainText(), c.text);
    }
    // The repeating 100 ms timer runs from the moment the window opens; each Timer1_Action
    // advances a merge that has started by one step.
    EXPECT_TRUE(window->Timer1()->isActive());
    EXPECT_EQ(window->Timer1()->interval(), 100);
    EXPECT_FALSE(window->Timer1()->isSingleShot());
    EXPECT_FALSE(window->TextArea1()->isReadOnly());

    // Adding 100 to both width and height grows only the log, from 560x310 to 660x410.
    // processEvents delivers the resize so the layout code runs before the checks.
    window->resize(700, 604);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->TextArea1()->geometry(), QRect(20, 174, 660, 410));
    EXPECT_EQ(window->LabelFileOutput()->geometry(), QRect(112, 84, 468, 20));
    EXPECT_EQ(window->PushButton3()->geometry(), QRect(20, 122, 80, 20));
    CloseCombineWindow();
}

TEST(WindowCombineFftFiles, ChoicesFillTheLabelsAndEnableStartOnceAllThreeAreHeld)
{
    ScratchDir dir;
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren({"TIMESTAMP.DAT", "00530.000"}, 1));
    const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren({"TIMESTAMP.DAT", "00530.000"}, 2));
    WriteFile(dir.Path("text.fft"), "not a container");
    QStringList files, outputs;
    WindowCombineFftFiles* window = OpenFromMenu(&files, &outputs);
    ASSERT_TRUE(window);

    // Cancelled dialogs and a missing file change nothing and say nothing.
    window->PushButton1_Action();
    window->PushButton4_Action();
    files << dir.Path("missing.fft");
    window->PushButton2_Action();
    EXPECT_EQ(window->LabelFile1()->text(), "Untitled");
    EXPECT_EQ(window->LabelFile2()->text(), "Untitled");
    EXPECT_EQ(window->LabelFileOutput()->text(), "Untitled");

    // The output first, then both files: Start at the second good file.
    outputs << dir.Path("not-yet.fft");
    // Choosing the output records only its name; the file is not created until a merge writes it.
    window->PushButton4_Action();
    EXPECT_EQ(window->LabelFileOutput()->text(), "not-yet.fft");
    EXPECT_FALSE(QFileInfo::exists(dir.Path("not-yet.fft")));
    // The same file is accepted for both inputs. Start becomes enabled only once both inputs and
    // the output are held.
    files << a << a;
    window->PushButton1_Action();
    EXPECT_FALSE(window->PushButton3()->isEnabled());
    window->PushButton2_Action();
    EXPECT_TRUE(window->PushButton3()->isEnabled());
    EXPECT_EQ(window->LabelFile1()->text(), "a.fft");
    EXPECT_EQ(window->LabelFile2()->text(), "a.fft");

    // No FFT file: the message, the earlier name stays, the volume goes, Start as it was.
    {
        CollectedMessages messages;
        // An existing file that is not a container shows the message and drops volume 1, but Start
        // stays enabled. The missing volume is caught only when Start is pressed.
        files << dir.Path("text.fft");
        window->PushButton1_Action();
        EXPECT_EQ(messages.texts, QStringList({"Not a valid FFT file"}));
    }
    EXPECT_EQ(window->LabelFile1()->text(), "a.fft");
    EXPECT_FALSE(window->Merge().Volume(1));
    EXPECT_TRUE(window->PushButton3()->isEnabled());

    // A second request keeps the window as it is; after closing, a new one starts afresh.
    files << b;
    window->PushButton2_Action();
    // The log can be edited. Progress lines are appended straight after the typed text, with no
    // newline added.
    window->TextArea1()->setPlainText("typed by the user ");
    EXPECT_EQ(OpenFromMenu(), window);
    EXPECT_EQ(window->LabelFile2()->text(), "b.fft");
    {
        CollectedMessages messages;
        // Start checks that both volumes are open before it queues anything, and it reports the
        // reason after kNotCreatedMessage.
        window->PushButton3_Action();
        EXPECT_EQ(messages.texts, QStringList({CombineFftFiles::kNotCreatedMessage + ": the first FFT file is not open"}));
    }
    files << a;
    window->PushButton1_Action();
    // Choosing a again reopens volume 1. After Start, each tick does one step: three copies, then
    // the finishing line. TIMESTAMP.DAT is copied from the first file only.
    window->PushButton3_Action();
    for (int tick = 0; tick < 4; ++tick)
        window->Timer1_Action();
    EXPECT_EQ(window->TextArea1()->toPlainText(),
        "typed by the user Copying TIMESTAMP.DAT from first file...  Done\n"
        "Copying 00530.000 from first file...  Done\n"
        "Copying 00530.000 from second file...  Done\n"
        "Finished, please close this window\n");
    CloseCombineWindow();
    // A window opened after closing keeps nothing from the previous one.
    window = OpenFromMenu();
    EXPECT_EQ(window->LabelFile1()->text(), "Untitled");
    EXPECT_FALSE(window->PushButton3()->isEnabled());
    EXPECT_TRUE(window->TextArea1()->toPlainText().isEmpty());
    CloseCombineWindow();
}

// The file the main window shows, and the one its run writes while another is shown.
TEST(WindowCombineFftFiles, StartRefusesTheMainWindowsFilesAndLeavesThemAlone)
{
    FixtureDir fixtures;
    ScratchDir dir;
    const QString recording = WriteRecording(fixtures, "rec.wav", RecordingSpec{});
    MainWindow* main = FreshMainWindow();
    // After this run, the main window holds shown.fft, which is then chosen as the output so Start
    // must refuse it.
    StartRun(main, dir.Path("shown.fft"), {recording});
    ASSERT_TRUE(WaitForRunEnd(main));
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren({"TIMESTAMP.DAT", "00530.000"}, 1));

    QStringList files{a, a}, outputs{dir.Path("shown.fft")};
    WindowCombineFftFiles* window = OpenWithAllThreeChosen(&files, &outputs);
    // This byte snapshot of the folder, compared after the refusal, shows that nothing was written
    // or truncated.
    const auto before = FolderBytes(dir.Path(""));
    {
        CollectedMessages messages;
        window->PushButton3_Action();
        EXPECT_EQ(messages.texts, QStringList({"This file is already open, please select another filename"}));
    }
    EXPECT_EQ(FolderBytes(dir.Path("")), before);

    // A run writes run.fft while the window shows shown.fft again.
    StartRun(main, dir.Path("run.fft"), {recording});
    ASSERT_TRUE(main->RunInProgress());
    {
        CollectedMessages messages;
        // Showing shown.fft again means run.fft is busy only because the running job writes it,
        // not because it is on display.
        main->OpenFftFile(FileReference(dir.Path("shown.fft")));
        outputs << dir.Path("run.fft");
        window->PushButton4_Action();
        window->PushButton3_Action();
        EXPECT_EQ(messages.texts,
            QStringList({"run.fft is being written by a processing run, please select another filename"}));
    }
    // The refused Start queued no merge entries.
    EXPECT_TRUE(window->Merge().Entries().empty());
    ASSERT_TRUE(WaitForRunEnd(main));
    // Once the run ends, run.fft holds the run's own output, so the refused merge did not touch
    // it.
    EXPECT_TRUE(VirtualVolume::Open(dir.Path("run.fft"))->Child("TIMESTAMP.DAT").Exists());
    CloseCombineWindow();
}

// On the window's own timer a failed copy is a message, not the error report: the merge
// ends there and the earlier output keeps its bytes.
TEST(WindowCombineFftFiles, AFailedCopyEndsTheMergeWithItsReason)
{
    // Install prepares the full-disk switch that Full() turns on below, once the first copy has
    // been made.
    fulldisk::Install();
    ScratchDir dir;
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren({"TIMESTAMP.DAT", "00530.000", "00540.000"}, 1));
    const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren({"TIMESTAMP.DAT", "00530.000", "00540.000"}, 2));
    WriteFile(dir.Path("out.fft"), "an earlier file");
    const auto before = FolderBytes(dir.Path(""));
    QStringList files{a, b}, outputs{dir.Path("out.fft")};
    WindowCombineFftFiles* window = OpenWithAllThreeChosen(&files, &outputs);
    window->PushButton3_Action();
    // One manual tick copies TIMESTAMP.DAT before the disk is made full.
    window->Timer1_Action();

    App* app = App::Instance();
    const auto saved = app->showCrashDialog;
    QStringList reports;
    // Any crash report is captured instead of shown, and the check below expects none. The
    // original handler is restored afterwards so later tests get it back.
    app->showCrashDialog = [&](const QString& report) {
        reports << report;
        return CrashChoice::Continue;
    };
    CollectedMessages messages;
    fulldisk::Full() = true;
    // qWaitFor runs the event loop, letting the window's own 100 ms timer attempt the next copy,
    // which fails against the full disk.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, 5000));
    fulldisk::Full() = false;
    // Roughly three more ticks with the disk writable again: the stopped merge must add no message
    // or log line.
    QTest::qWait(300); // ticks with nothing left to do
    app->showCrashDialog = saved;
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(messages.texts, QStringList({"Could not write out.fft: database or disk is full"}));
    EXPECT_EQ(window->TextArea1()->toPlainText(),
        "Copying TIMESTAMP.DAT from first file...  Done\n"
        "Copying 00530.000 from first file...  Failed\n"
        "Not finished, out.fft was left as it was\n");
    // out.fft keeps its earlier bytes, and no partial file is left in the folder.
    EXPECT_EQ(FolderBytes(dir.Path("")), before);
    CloseCombineWindow();
}

// Closing the window before the finishing line drops the new file; the earlier one stays.
TEST(WindowCombineFftFiles, ClosingHalfWayLeavesTheEarlierOutput)
{
    ScratchDir dir;
    const QString a = WriteFftFile(dir.Path("a.fft"), NamedChildren({"TIMESTAMP.DAT", "00530.000"}, 1));
    const QString b = WriteFftFile(dir.Path("b.fft"), NamedChildren({"TIMESTAMP.DAT", "00530.000"}, 2));
    // The output already exists as a real FFT file, with a child the new merge would not contain,
    // so any overwrite would change the folder bytes.
    WriteFftFile(dir.Path("out.fft"), NamedChildren({"TIMESTAMP.DAT", "00999.000"}, 3));
    const auto before = FolderBytes(dir.Path(""));
    QStringList files{a, b}, outputs{dir.Path("out.fft")};
    WindowCombineFftFiles* window = OpenWithAllThreeChosen(&files, &outputs);
    window->PushButton3_Action();
    // Two ticks give two copies; the merge is still short of its last copy and the finishing line.
    window->Timer1_Action();
    window->Timer1_Action();
    EXPECT_EQ(window->TextArea1()->toPlainText().count(" Done\n"), 2);
    CloseCombineWindow();
    // Closing mid-merge drops the unfinished output, so the folder keeps exactly its earlier
    // bytes.
    EXPECT_EQ(FolderBytes(dir.Path("")), before);
}

} // namespace
