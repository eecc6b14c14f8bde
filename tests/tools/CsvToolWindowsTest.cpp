/*
 * Drives the Generate CSV File window (ProcessFreqListWindow) and the CSV Frequencies window
 * (WindowCsvFrequencyList) inside the application, next to a hidden main window that opens fixture
 * FFT files. The CsvTools fixture fixes the locale and preferences, registers the frequency list
 * tools and builds a fresh main window. File dialogs are replaced by the windows' choose
 * callbacks. RunTicks calls the timer's action directly, so a run finishes before the test checks
 * its log and output. Messages are caught by CollectedMessages and compared as text. The cases
 * cover menu accessors, layout, runs, refused output paths, long-waterfall warnings, list editing
 * and size limits.
 */
#include "app/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallTargets.h"
#include "platform/Exceptions.h"
#include "processing/DirectCsvRules.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/ScreenShot.h"
#include "tests/tools/CsvToolFixtures.h"
#include "tools/FrequencyListTools.h"
#include "tools/ProcessFreqListWindow.h"
#include "tools/WindowCsvFrequencyList.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Makes gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// An unreadable file returns a marker instead of an empty array, so a missing output is told apart
// from an empty one.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Collects the item texts in order, so a run's log can be compared as a whole list.
QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

class CsvTools : public ::testing::Test {
protected:
    // The English (US) default locale fixes how numbers are formatted in rows and fields. Deleting
    // any existing main window before calling Instance gives each test a new one, not one left
    // over from an earlier test.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        App* app = App::Instance();
        SetNoFileDefaults(*app);
        // The comma separator shapes the CSV rows that the tests expect. Keeping entries outside
        // the passband means no list entry is dropped.
        app->prefsSeparatorGroup = QStringLiteral(",");
        app->prefsProcessDropOutsidePassband = false;
        app->csvType = {QStringLiteral("CSV File (*.csv)"), QString(), QStringLiteral("csv")};
        app->textType = {QStringLiteral("Text File (*.txt)"), QStringLiteral("TEXT"), QStringLiteral("txt")};
        RegisterFrequencyListTools();
        delete MainWindow::Existing();
        main = MainWindow::Instance();
        main->hide();
    }
    // The tool windows are deleted before the main window. The default locale goes back to C so
    // later tests are not affected.
    void TearDown() override
    {
        delete ProcessFreqListWindow::Existing();
        delete WindowCsvFrequencyList::Existing();
        delete MainWindow::Existing();
        QLocale::setDefault(QLocale::c());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Writes the bytes under name in the temporary directory and returns the full path, even if
    // the open failed.
    QString WriteText(const QString& name, const QByteArray& bytes)
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    }
    // Opens an FFT file of the 530 and 540 kHz channels in the main window.
    void OpenFile(const std::vector<FixtureChannel>& channels = {{"00530.000", -60}, {"00540.000", -70}})
    {
        // fft keeps the path so that tests can check that no CSV or list save replaces the open
        // file.
        fft = WriteFftFile(Path("run.fft"), channels);
        main->OpenFftFile(FileReference(fft));
        ASSERT_TRUE(main->displayFrequency);
    }
    // A Generate CSV File window that answers its dialogs with list and csv.
    ProcessFreqListWindow* Tool(const QString& list, const QString& csv)
    {
        // The lambdas capture both paths by value, so every button press gets the same answers.
        ProcessFreqListWindow* tool = ProcessFreqListWindow::Instance();
        tool->hide();
        tool->chooseListFile = [list] { return list; };
        tool->chooseCsvFile = [csv] { return csv; };
        return tool;
    }
    // Ticks as the timer would, until it stops.
    static void RunTicks(ProcessFreqListWindow* tool)
    {
        // The limit of 100 ticks stops a run whose timer never stops from hanging the test. The
        // expectation below then reports it.
        for (int guard = 0; tool->TimerStateMachine()->isActive() && guard < 100; ++guard)
            tool->TimerStateMachine_Action();
        EXPECT_FALSE(tool->TimerStateMachine()->isActive());
    }

    QTemporaryDir dir;
    MainWindow* main = nullptr;
    QString fft;
};

// With VANTOREL_SHOTS set, the windows are saved there as pictures, at their designed size
// and enlarged.
void SaveShown(QWidget* window, const QString& name)
{
    // When the variable is unset, nothing is shown or saved, so the tests run without a display.
    if (qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
        return;
    window->show();
    QApplication::processEvents();
    SaveShot(window, name);
}

// Resizes the window so that its content area takes the given size.
void Enlarge(QWidget* window, QWidget* content, QSize size)
{
    // The window is larger than its content by the frame and menu bar. Adding the difference
    // between the wanted and current content size resizes the window: for example, content at
    // 615x700 grows the window by 185x200 to reach 800x900. Events are processed after showing and
    // after resizing so that the layout settles before it is measured.
    window->show();
    QApplication::processEvents();
    window->resize(window->size() + size - content->size());
    QApplication::processEvents();
    ASSERT_EQ(content->size(), size);
}

// ---- The 38 menu-item accessors ---------------------------------------------------------

using Accessor = QAction* (ToolMenuItems::*)() const;
using IndexedAccessor = QAction* (ToolMenuItems::*)(int64_t) const;

// In each row exactly one of plain and indexed is set. index is used only with indexed, and kind
// is the kind the menu item must report.
struct AccessorRow {
    const char* name;
    Accessor plain;
    IndexedAccessor indexed;
    int64_t index;
    MenuItemKind kind;
};

// The macros turn the accessor name into text, so each row carries its lookup name and its failure
// label.
#define PLAIN(name, kind) AccessorRow{#name, &ToolMenuItems::name, nullptr, 0, MenuItemKind::kind}
#define INDEXED(name, index) AccessorRow{#name, nullptr, &ToolMenuItems::name, index, MenuItemKind::MenuItem}

// The table is built once, on first use, and shared by every test that walks the accessors.
const std::vector<AccessorRow>& AccessorTable()
{
    static const std::vector<AccessorRow> rows = {
        PLAIN(HelpMenu, MenuItem), PLAIN(EditAboutQuimbrel, AppleMenuItem), PLAIN(HelpShowHelp, MenuItem),
        PLAIN(ChannelsMenu, MenuItem), INDEXED(ChannelItem, 0), PLAIN(ChannelsNextChannel, MenuItem),
        INDEXED(ChannelsPreviousChannel, -1), PLAIN(EditMenu, MenuItem), PLAIN(EditPreferences, AppleMenuItem),
        PLAIN(EditSeparator2, MenuItem), PLAIN(EditStopProcesingAllFiles, MenuItem), PLAIN(EditSeparator20, MenuItem),
        PLAIN(EditRotateWaterfall, MenuItem), PLAIN(EditViewNotes, MenuItem), PLAIN(EditCopyWaterfallImage, MenuItem),
        PLAIN(EditAutoSetGains, MenuItem), PLAIN(UntitledSeparator, MenuItem), PLAIN(EditSelectAll, MenuItem),
        PLAIN(EditClear, MenuItem), PLAIN(EditPaste, MenuItem), PLAIN(EditCopy, MenuItem), PLAIN(EditCut, MenuItem),
        PLAIN(EditSeparator1, MenuItem), PLAIN(EditUndo, MenuItem), PLAIN(FileMenu, MenuItem),
        PLAIN(FileQuit, QuitMenuItem), PLAIN(FileRecentItems, MenuItem), PLAIN(FileProcessDirectToCSV, MenuItem),
        PLAIN(FileGenerateCSVFile, MenuItem), PLAIN(FileOpenCsvFrequencies, MenuItem),
        PLAIN(FileCombineFFTFiles, MenuItem), PLAIN(EditSeparator10, MenuItem), PLAIN(FileDefaultPalette, MenuItem),
        PLAIN(FileSetPalette, MenuItem), PLAIN(FileSaveWaterfallImage, MenuItem), PLAIN(FileCloseWindow, MenuItem),
        PLAIN(FileOpenIQFIles, MenuItem), PLAIN(FileOpenFFTFile, MenuItem),
    };
    return rows;
}

// Calls the no-argument accessor when plain is set; otherwise calls the indexed one with the row's
// index.
QAction* Call(const ToolMenuItems& window, const AccessorRow& row)
{
    return row.plain ? (window.*row.plain)() : (window.*row.indexed)(row.index);
}

// Both tool windows must return the very QAction the shared menu bar holds under the same name and
// index, so all windows share one set of menu items.
TEST_F(CsvTools, EveryAccessorOfBothWindowsReturnsTheMainWindowsItemOfItsKind)
{
    OpenFile(); // channel item 0 is then the first channel's
    const ProcessFreqListWindow* tool = ProcessFreqListWindow::Instance();
    const WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    const MainMenuBar& bar = MainMenuBar::Shared();
    QSet<QString> names;
    for (const AccessorRow& row : AccessorTable()) {
        const QString name = QString::fromLatin1(row.name);
        names << name;
        QAction* item = row.plain ? bar.Lookup(name) : bar.Lookup(name, row.index);
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(Call(*tool, row), item) << row.name;
        EXPECT_EQ(Call(*list, row), item) << row.name;
        EXPECT_EQ(KindOf(item), row.kind) << row.name;
    }
    // A repeated name would shrink the set, so this check also proves the names are distinct.
    EXPECT_EQ(names.size(), 38);
    // Every item of the bar has its accessor (the Recent Items entries are the list's own).
    for (QMenu* menu : bar.Menus()) {
        EXPECT_TRUE(names.contains(menu->objectName()));
        for (QAction* item : menu->actions())
            EXPECT_TRUE(names.contains(item->objectName())) << item->objectName().toStdString();
    }
    // The menus come with their items; the separator between the palettes and Combine.
    EXPECT_EQ(tool->ChannelsMenu()->menu()->actions().size(), 4);
    const QList<QAction*> file = tool->FileMenu()->menu()->actions();
    const qsizetype at = file.indexOf(tool->EditSeparator10());
    EXPECT_EQ(file[at - 1], tool->FileDefaultPalette());
    EXPECT_EQ(file[at + 1], tool->FileCombineFFTFiles());
    EXPECT_EQ(tool->EditClear()->text(), "&Delete");
}

// Without its menu bar, the window has nothing to look items up in, so each accessor throws
// instead of returning null.
TEST_F(CsvTools, AWindowWithoutAMenuBarRaisesTheNilObjectErrorFromEveryAccessor)
{
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    list->setMenuWidget(nullptr);
    for (const AccessorRow& row : AccessorTable())
        EXPECT_THROW(Call(*list, row), NilObjectException) << row.name;
}

// ---- Generate CSV File ----------------------------------------------------------------------

TEST_F(CsvTools, TheGenerateWindowOpensAsLaidOutWithTheSettings)
{
    // The stored width is shown in the text field with four decimals.
    App::Instance()->prefsGraphingBinsWidthHz = 4;
    ProcessFreqListWindow* tool = Tool({}, {});
    EXPECT_EQ(tool->windowTitle(), "Generate CSV File");
    EXPECT_EQ(tool->ContentArea()->size(), QSize(615, 700));
    EXPECT_EQ(tool->TextFieldGraphWidth()->text(), "4.0000");
    EXPECT_EQ(tool->Label1()->text(), "Width:");
    EXPECT_EQ(tool->LabelWidth()->text(), "Hz");
    EXPECT_EQ(tool->PushButton1()->text(), "Select Frequency Input File");
    EXPECT_FALSE(tool->CheckBoxDrop()->isChecked());
    EXPECT_EQ(tool->Listbox1()->count(), 0);
    EXPECT_FALSE(tool->TimerStateMachine()->isActive());
    EXPECT_EQ(tool->TimerStateMachine()->interval(), 100);
    EXPECT_EQ(tool->Listbox1()->geometry(), QRect(20, 96, 575, 584));
    // After enlarging, the list grows by the same 185x200 as the content, while the check box
    // stays where it was.
    Enlarge(tool, tool->ContentArea(), QSize(800, 900));
    EXPECT_EQ(tool->Listbox1()->geometry(), QRect(20, 96, 760, 784));
    EXPECT_EQ(tool->CheckBoxDrop()->geometry(), QRect(264, 54, 251, 20));

    // Every change of the text is stored as it reads then.
    tool->TextFieldGraphWidth()->clear();
    // Each edit is stored at once: after "1" the preference is 1, and after "2" is inserted the
    // text reads "12". The label then shows that no run has measured bins yet.
    tool->TextFieldGraphWidth()->insert("1");
    EXPECT_EQ(App::Instance()->prefsGraphingBinsWidthHz, 1);
    tool->TextFieldGraphWidth()->insert("2");
    EXPECT_EQ(App::Instance()->prefsGraphingBinsWidthHz, 12);
    EXPECT_EQ(tool->LabelWidth()->text(), "Hz, Bins not yet determined");
    // Clicking the check box stores the drop preference right away.
    tool->CheckBoxDrop()->click();
    EXPECT_TRUE(App::Instance()->prefsProcessDropOutsidePassband);
}

// 529.6 and 530.3 both go to the 530 channel; the second finds it already tuned. Repeated channels
// still get one CSV column per list entry.
TEST_F(CsvTools, ARunStepsThroughTheListAndWritesOneRowPerLine)
{
    OpenFile();
    const QString csv = Path("out.csv");
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "529.6\n530.3\n540\n530\n"), csv);
    tool->PushButton1()->click();
    EXPECT_TRUE(tool->TimerStateMachine()->isActive());
    EXPECT_EQ(Rows(tool->Listbox1()).last(), "Starting to process 4 entries");
    RunTicks(tool);
    // The log is checked from row 5 on, covering one row per entry and the closing row.
    EXPECT_EQ(Rows(tool->Listbox1()).mid(5),
              (QStringList{"[1] 529.6000 kHz, nearest kHzFreq: 530 - Tuned to 530 kHz",
                           "[2] 530.3000 kHz, nearest kHzFreq: 530 - Already tuned there",
                           "[3] 540.0000 kHz, nearest kHzFreq: 540 - Tuned to 540 kHz",
                           "[4] 530.0000 kHz, nearest kHzFreq: 530 - Tuned to 530 kHz", "Finished processing"}));
    EXPECT_EQ(main->displayFrequency->frequency, 530);
    EXPECT_EQ(tool->LabelWidth()->text(), "Hz, bins 0 to 0"); // 4 Hz is less than one 5 Hz value
    SaveShown(tool, "generate-csv-615x700.png");
    Enlarge(tool, tool->ContentArea(), QSize(800, 900));
    SaveShown(tool, "generate-csv-800x900.png");
    // Columns follow the list order, with four-decimal headers. Each value comes from the nearest
    // channel: the 530.3 column repeats the 530 values.
    EXPECT_EQ(Bytes(csv), QByteArray("\"Timestamp\",\"529.6000\",\"530.3000\",\"540.0000\",\"530.0000\"\n"
                                     "2023-11-14 22:13:20,-60,-60,-70,-60\n"
                                     "2023-11-14 22:13:21,-61,-61,-71,-61\n"
                                     "2023-11-14 22:13:22,-62,-62,-72,-62\n"));
}

// Choosing the menu item again while a run goes on brings back the same window and leaves the run
// going. Closing the window ends the run without asking for a CSV.
TEST_F(CsvTools, GenerateCsvFileBringsBackTheOpenWindowAndClosingDropsTheRun)
{
    OpenFile();
    main->_FileGenerateCSVFile_Action();
    ProcessFreqListWindow* tool = ProcessFreqListWindow::Existing();
    ASSERT_NE(tool, nullptr);
    // The capture of this lets the list file be written at the moment the dialog is asked for.
    tool->chooseListFile = [this] { return WriteText("list.txt", "540\n530\n"); };
    tool->PushButton1()->click();
    // One tick tunes the first entry, 540, which stays tuned after the window closes.
    tool->TimerStateMachine_Action();
    main->_FileGenerateCSVFile_Action();
    EXPECT_EQ(ProcessFreqListWindow::Existing(), tool);
    EXPECT_TRUE(tool->TimerStateMachine()->isActive());

    // Closed mid-run: no CSV is asked for, and the main window keeps the channel last tuned.
    bool asked = false;
    tool->chooseCsvFile = [&] {
        asked = true;
        return QString();
    };
    tool->close();
    // close schedules the window's deletion; sending the posted DeferredDelete events carries it
    // out now, so Existing returns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ProcessFreqListWindow::Existing(), nullptr);
    EXPECT_EQ(main->displayFrequency->frequency, 540);
    main->_FileGenerateCSVFile_Action();
    tool = ProcessFreqListWindow::Existing();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Listbox1()->count(), 0);
    EXPECT_FALSE(tool->TimerStateMachine()->isActive());
    EXPECT_FALSE(asked);
}

// The first press comes before any file is open. The second comes after the resolution is zeroed.
// Each gives its own message, and neither starts the timer.
TEST_F(CsvTools, ThePressRefusesNoOpenFileAndADamagedWidth)
{
    CollectedMessages messages;
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "530\n"), Path("out.csv"));
    tool->PushButton1()->click();
    OpenFile();
    // A damaged "TIMESTAMP.DAT" leaves the shown file with widths of 0.
    main->theReadDataThread->DisplayFreqWidth = 0;
    main->theReadDataThread->displayWidth = 0;
    tool->PushButton1()->click();
    EXPECT_EQ(messages.texts, (QStringList{"FFT file not open?", "Invalid frequencyResolution"}));
    EXPECT_FALSE(tool->TimerStateMachine()->isActive());
}

// The run keeps the line count it took when it started (3). Showing the 10-line channel and then
// cancelling the dialog changes nothing, so the CSV still has three rows.
TEST_F(CsvTools, APressThatReadsNoListLeavesTheRunGoingOnAsItWas)
{
    // 530 kHz is shown with 3 lines; 540 kHz has 10.
    OpenFile({{"00530.000", -60}, {"00540.000", -70, 10}});
    const QString csv = Path("out.csv");
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "530\n540\n"), csv);
    tool->PushButton1()->click();
    tool->TimerStateMachine_Action();
    // The user shows the longer channel and presses again, then cancels the dialog.
    main->SelectDisplayFrequency(1);
    ASSERT_EQ(main->nLines, 10);
    tool->chooseListFile = [] { return QString(); };
    tool->PushButton1()->click();
    RunTicks(tool);
    EXPECT_EQ(tool->run.nLines, 3);
    EXPECT_EQ(Bytes(csv), QByteArray("\"Timestamp\",\"530.0000\",\"540.0000\"\n"
                                     "2023-11-14 22:13:20,-60,-70\n"
                                     "2023-11-14 22:13:21,-61,-71\n"
                                     "2023-11-14 22:13:22,-62,-72\n"));
}

// Both the list being read and the open FFT file are refused as CSV targets, each with one
// message, and neither file changes. messages is declared inside the loop so each pass counts only
// its own messages.
TEST_F(CsvTools, TheCsvMayNotReplaceItsListOrTheOpenFftFile)
{
    OpenFile();
    const QString list = WriteText("list.txt", "530\n");
    for (const QString& target : {list, fft}) {
        CollectedMessages messages;
        const QByteArray before = Bytes(target);
        ProcessFreqListWindow* tool = Tool(list, target);
        tool->PushButton1()->click();
        RunTicks(tool);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].endsWith("please select another filename")) << messages.texts[0].toStdString();
        EXPECT_EQ(Bytes(target), before);
    }
}

// On the second pass the FFT file is opened as the list, so it becomes the list's own file. The
// save is refused both when the file is chosen in the dialog and when it is the list's own file.
TEST_F(CsvTools, TheFrequencyListIsNeverSavedOverTheOpenFftFile)
{
    OpenFile();
    const QByteArray before = Bytes(fft);
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    list->AddFrequency(530);
    // Chosen in the save dialog, and opened as a list.
    list->chooseSaveFile = [&] { return fft; };
    for (int k = 0; k < 2; ++k) {
        if (k == 1)
            WindowCsvFrequencyList::OpenListFile(FileReference(fft));
        CollectedMessages messages;
        list->PushButtonSave()->click();
        EXPECT_EQ(messages.texts, QStringList{"This file is already open, please select another filename"});
        EXPECT_EQ(Bytes(fft), before);
    }
}

// The message names only the file and adds the system's error text.
TEST_F(CsvTools, ACsvThatCannotBeWrittenIsReported)
{
    OpenFile();
    CollectedMessages messages;
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "530\n"), Path("missing/out.csv"));
    tool->PushButton1()->click();
    RunTicks(tool);
    EXPECT_EQ(messages.texts, QStringList{"Could not write out.csv: No such file or directory"});
}

// mkfifo makes a named pipe. It is not a regular file, so it is refused before any run starts.
TEST_F(CsvTools, ANonRegularListFileIsNotRead)
{
    OpenFile();
    CollectedMessages messages;
    const QString fifo = Path("fifo.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ProcessFreqListWindow* tool = Tool(fifo, Path("out.csv"));
    tool->PushButton1()->click();
    EXPECT_EQ(messages.texts, QStringList{"Could not read fifo.txt"});
    EXPECT_FALSE(tool->TimerStateMachine()->isActive());
}

// The handler calls the tick again while the warning is up. The count of 1 and the single log row
// for each entry show that the nested tick does nothing.
TEST_F(CsvTools, NoTickRunsWhileAnotherWaitsInTheLongWaterfallMessage)
{
    // More lines than a waterfall shows: tuning to it asks for the 16K-lines message.
    OpenFile({{"00530.000", -60}, {"00540.000", -70, MainWindow::MaxWaterfallLines + 1}});
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "540\n530\n"), Path("out.csv"));
    tool->PushButton1()->click();
    int shown = 0;
    // The timer fires again while the message is up.
    SetMessageHandler([&](const QString&) {
        ++shown;
        tool->TimerStateMachine_Action();
    });
    RunTicks(tool);
    // This restores the handler that fails on any message not expected.
    SetMessageHandler(UnexpectedMessage);
    EXPECT_EQ(shown, 1);
    // 16374 is MaxWaterfallLines + 1. The CSV is bounded by the 3 lines of the 530 channel.
    EXPECT_EQ(Rows(tool->Listbox1()).mid(3),
              (QStringList{"[1] 540.0000 kHz, nearest kHzFreq: 540 - Tuned to 540 kHz",
                           "The CSV holds the first 3 lines of 16374",
                           "[2] 530.0000 kHz, nearest kHzFreq: 530 - Tuned to 530 kHz", "Finished processing"}));
}

// Opening warns once. Each run of three long tunings warns once and logs the cap once. The CSV has
// a header plus MaxWaterfallLines rows. A warning left out during a run still appears when the
// user picks a channel in the main window afterwards.
TEST_F(CsvTools, TheLongWaterfallWarningComesOncePerRunAndTheLogSaysWhatTheCsvHolds)
{
    const uint64_t longer = MainWindow::MaxWaterfallLines + 1;
    CollectedMessages opening; // opening the file warns as it always has
    OpenFile({{"00530.000", -60, longer}, {"00540.000", -70, longer}});
    EXPECT_EQ(opening.texts.size(), 1);
    // Three tunings of channels longer than a waterfall shows.
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "540\n530\n540\n"), Path("out.csv"));
    for (int run = 0; run < 2; ++run) {
        CollectedMessages messages;
        tool->PushButton1()->click();
        RunTicks(tool);
        ASSERT_EQ(messages.texts.size(), 1) << "run " << run;
        EXPECT_TRUE(messages.texts[0].startsWith("Waterfalls must be less than 16K lines long"));
        const QStringList log = Rows(tool->Listbox1());
        EXPECT_EQ(log.count("The CSV holds the first 16373 lines of 16374"), 1);
        EXPECT_EQ(Bytes(Path("out.csv")).count('\n'), 1 + MainWindow::MaxWaterfallLines);
    }
    // Choosing a long channel in the main window still warns.
    CollectedMessages choosing;
    main->SelectDisplayFrequency(0);
    EXPECT_EQ(choosing.texts.size(), 1);
}

// A channel longer than the CSV but short of the cap, tuned first, does not use up the
// warning that a later channel past the cap must still give.
TEST_F(CsvTools, AChannelPastTheCapWarnsAfterAShorterLongerOne)
{
    // The 100-line channel is shown at open and sets the CSV length. The 200-line channel is
    // longer than the CSV but under the cap, so it is only logged. The channel past the cap still
    // gives the one warning.
    const uint64_t longer = MainWindow::MaxWaterfallLines + 1;
    OpenFile({{"00530.000", -60, 100}, {"00540.000", -70, 200}, {"00550.000", -70, longer}});
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "540\n550\n"), Path("out.csv"));
    CollectedMessages messages;
    tool->PushButton1()->click();
    RunTicks(tool);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Waterfalls must be less than 16K lines long"));
    const QStringList log = Rows(tool->Listbox1());
    EXPECT_EQ(log.count("The CSV holds the first 100 lines of 200"), 1);
    EXPECT_EQ(log.count("The CSV holds the first 100 lines of 16374"), 1);
}

// The file is sized one byte past kMaxFrequencyListBytes. The Generate window and OpenListFile
// refuse it with the same message, no list window is made, and no CSV is written.
TEST_F(CsvTools, AListTooLargeToReadIsRefusedByNameAndNothingIsWritten)
{
    OpenFile();
    const QString huge = WriteText("huge.txt", {});
    ASSERT_TRUE(QFile::resize(huge, kMaxFrequencyListBytes + 1));
    const QString message = "Could not read huge.txt: it is larger than a frequency list may be (1 MB)";
    CollectedMessages messages;
    ProcessFreqListWindow* tool = Tool(huge, Path("out.csv"));
    tool->PushButton1()->click();
    EXPECT_FALSE(tool->TimerStateMachine()->isActive());
    WindowCsvFrequencyList::OpenListFile(FileReference(huge));
    EXPECT_EQ(messages.texts, QStringList({message, message}));
    EXPECT_FALSE(WindowCsvFrequencyList::Existing());
    EXPECT_FALSE(QFile::exists(Path("out.csv")));
}

// A run writing its output while another file is on view: no save may replace that output.
TEST_F(CsvTools, NoSaveReplacesTheOutputOfARunGoingOn)
{
    OpenFile();
    const QString running = WriteText("running.csv", "rows of a run");
    RunFlags& flags = App::Instance()->runFlags;
    // Claiming a direct CSV run and naming its output makes that file off limits to both saves
    // below.
    ASSERT_TRUE(flags.TryClaimRun(RunFlags::RunKind::DirectCsv));
    flags.SetRunOutput(running);
    const QString refused = "running.csv is being written by a processing run, please select another filename";

    CollectedMessages messages;
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    list->AddFrequency(530);
    // Reached by another spelling of the same path.
    list->chooseSaveFile = [&] { return Path("./running.csv"); };
    list->PushButtonSave()->click();
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "530\n"), running);
    tool->PushButton1()->click();
    RunTicks(tool);
    // Releasing the run also clears its output name, as the last expectation shows.
    flags.ReleaseRun();
    EXPECT_EQ(messages.texts, QStringList({refused, refused}));
    EXPECT_EQ(Bytes(running), "rows of a run");
    EXPECT_EQ(flags.RunOutput(), "");
}

// Removing the menu bar after the press makes the next tick fail. The timer must be stopped before
// the exception leaves the tick.
TEST_F(CsvTools, AnErrorInsideATickEndsTheRun)
{
    OpenFile();
    ProcessFreqListWindow* tool = Tool(WriteText("list.txt", "530\n540\n"), Path("out.csv"));
    tool->PushButton1()->click();
    // Without its menu bar the window cannot reach the Channels menu.
    tool->setMenuWidget(nullptr);
    EXPECT_THROW(tool->TimerStateMachine_Action(), NilObjectException);
    EXPECT_FALSE(tool->TimerStateMachine()->isActive());
}

// ---- CSV Frequencies ------------------------------------------------------------------------

TEST_F(CsvTools, TheFrequencyWindowOpensAsLaidOut)
{
    // Timer1 refreshes the buttons every 200 ms. With an empty list, only Save stays enabled. When
    // the window is enlarged, the list fills the new space and the Delete button keeps its place.
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    EXPECT_EQ(list->windowTitle(), "CSV Frequencies");
    EXPECT_EQ(list->ContentArea()->size(), QSize(300, 428));
    EXPECT_EQ(list->Listbox1()->geometry(), QRect(0, 39, 300, 389));
    EXPECT_EQ(list->PushButtonSave()->geometry(), QRect(20, 7, 60, 20));
    EXPECT_EQ(list->PushButtonSort()->geometry(), QRect(116, 7, 60, 20));
    EXPECT_EQ(list->PushButtonDelete()->geometry(), QRect(220, 7, 60, 20));
    EXPECT_TRUE(list->Timer1()->isActive());
    EXPECT_EQ(list->Timer1()->interval(), 200);
    list->Timer1_Action();
    EXPECT_FALSE(list->PushButtonSort()->isEnabled());
    EXPECT_FALSE(list->PushButtonDelete()->isEnabled());
    EXPECT_TRUE(list->PushButtonSave()->isEnabled());
    Enlarge(list, list->ContentArea(), QSize(600, 700));
    EXPECT_EQ(list->Listbox1()->geometry(), QRect(0, 39, 600, 661));
    EXPECT_EQ(list->PushButtonDelete()->geometry(), QRect(220, 7, 60, 20));
}

// Adding a frequency through WaterfallTargets creates the window. Rows are saved with four
// decimals in the order added, and the title takes the file's name.
TEST_F(CsvTools, FrequenciesAreAddedOpenedSortedAndSaved)
{
    // "Add CSV Frequency" makes the window.
    WaterfallTargets::Shared().AddFrequency(999);
    WaterfallTargets::Shared().AddFrequency(531.5);
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Existing();
    ASSERT_NE(list, nullptr);
    int asked = 0;
    list->chooseSaveFile = [&] {
        ++asked;
        return Path("mine.txt");
    };
    list->PushButtonSave()->click();
    EXPECT_EQ(Bytes(Path("mine.txt")), QByteArray("999.0000\n531.5000\n"));
    EXPECT_EQ(list->windowTitle(), "CSV Frequencies mine.txt");

    // File > Open CSV Frequencies appends the file's lines and takes its name.
    EXPECT_TRUE(MainMenuBar::Shared().ApplicationHandlers().Has("FileOpenCsvFrequencies"));
    // Text that is not a number reads as zero. Values under one lose their leading zero, so 0.25
    // becomes ".2500".
    const QString opened = WriteText("opened.txt", "600\nnot a number\n0.25\n");
    WindowCsvFrequencyList::OpenListFile(FileReference(opened));
    EXPECT_EQ(list->Rows(), (QStringList{"999.0000", "531.5000", "600.0000", ".0000", ".2500"}));
    EXPECT_EQ(list->windowTitle(), "CSV Frequencies opened.txt");

    // The edited row reads as zero, so after sorting it shows as ".0000".
    list->Listbox1()->item(0)->setText("edited");
    list->PushButtonSort()->click();
    EXPECT_EQ(list->Rows(), (QStringList{".0000", ".0000", ".2500", "531.5000", "600.0000"}));
    list->Listbox1()->setCurrentRow(3);
    list->Timer1_Action();
    SaveShown(list, "csv-frequencies-300x428.png");
    Enlarge(list, list->ContentArea(), QSize(450, 600));
    SaveShown(list, "csv-frequencies-450x600.png");
    // After opening, the list's file is opened.txt, so this save goes there without asking; asked
    // stays 1.
    list->PushButtonSave()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Bytes(opened), QByteArray(".0000\n.0000\n.2500\n531.5000\n600.0000\n"));
}

// Without a selection, the context menu is empty and Delete is disabled. With one, a single item
// deletes the selected row. The button and the Edit > Delete handler delete the row too.
TEST_F(CsvTools, TheSelectedRowIsDeletedByButtonContextMenuAndEditDelete)
{
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    for (double f : {530.0, 540.0, 550.0, 560.0})
        list->AddFrequency(f);
    QMenu menu;
    list->Listbox1_ConstructContextualMenu(&menu, 0, 0);
    EXPECT_TRUE(menu.isEmpty());
    list->Event_EnableMenuItems();
    EXPECT_FALSE(list->EditClear()->isEnabled());

    list->Listbox1()->setCurrentRow(1);
    list->Event_EnableMenuItems();
    EXPECT_TRUE(list->EditClear()->isEnabled());
    list->Listbox1_ConstructContextualMenu(&menu, 0, 0);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Delete frequency");
    list->Listbox1_ContextualMenuAction(menu.actions()[0]);
    EXPECT_EQ(list->Rows(), (QStringList{"530.0000", "550.0000", "560.0000"}));

    list->Listbox1()->setCurrentRow(2);
    list->PushButtonDelete()->click();
    list->Listbox1()->setCurrentRow(0);
    MainMenuBar::Shared().WindowHandlers(list).Handle("EditClear", 0);
    EXPECT_EQ(list->Rows(), QStringList{"550.0000"});
    // A row number taken for a menu of a longer list removes nothing.
    list->Listbox1_ContextualMenuAction(menu.actions()[0]);
    EXPECT_EQ(list->Rows(), QStringList{"550.0000"});
}

// Rows the window writes are longer than the rows typed: a list that opened may have grown past
// what opens. Such a list is not saved, and the file stays as it was.
TEST_F(CsvTools, AListTooLargeToOpenAgainIsNotSaved)
{
    QByteArray typed;
    for (int i = 0; i < 120000; ++i)
        typed += "531\r\n";
    const QString path = WriteText("long.txt", typed);
    WindowCsvFrequencyList::OpenListFile(FileReference(path));
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Existing();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Listbox1()->count(), 120000);
    int asked = 0;
    list->chooseSaveFile = [&] {
        ++asked;
        return Path("other.txt");
    };
    CollectedMessages messages;
    list->PushButtonSave()->click();
    EXPECT_EQ(messages.texts, QStringList{"Could not save the list: its 120000 rows would make a file larger than a "
                                          "frequency list may be (1 MB)"});
    EXPECT_EQ(Bytes(path), typed);
    EXPECT_EQ(list->windowTitle(), "CSV Frequencies long.txt");

    // Nor is a new list asked a name for.
    delete list;
    list = WindowCsvFrequencyList::Instance();
    list->chooseSaveFile = [&] {
        ++asked;
        return Path("other.txt");
    };
    for (int i = 0; i < 120000; ++i)
        list->AddFrequency(531);
    list->PushButtonSave()->click();
    EXPECT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFile::exists(Path("other.txt")));
}

// A write into a missing directory is reported with the system error, and the title keeps no file
// name. SetFile with an empty reference throws.
TEST_F(CsvTools, AFailedSaveKeepsTheTitleAndIsReported)
{
    WindowCsvFrequencyList* list = WindowCsvFrequencyList::Instance();
    list->AddFrequency(530);
    list->chooseSaveFile = [&] { return Path("missing/list.txt"); };
    CollectedMessages messages;
    list->PushButtonSave()->click();
    EXPECT_EQ(messages.texts, QStringList{"Could not write list.txt: No such file or directory"});
    EXPECT_EQ(list->windowTitle(), "CSV Frequencies");
    EXPECT_THROW(list->SetFile(FileReference()), NilObjectException);
}

} // namespace
