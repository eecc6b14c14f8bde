// Process Direct To CSV on the offscreen platform: the selection dialog's controls, settings,
// recording list and Process checks; runs through the Processing I/Q Files window with the real
// worker and signal library over recordings the tests write; the run claim; closing mid-run;
// the menu item; the probe.
#include "RunFixture.h"
#include "app/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "processing/DirectCsvRules.h"
#include "setup/OpenIqFilesWindow.h"
#include "setup/SetupRules.h"
#include "tests/support/AppTestEnvironment.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/WholeCells.h"
#include "tools/ProcessDirectToCsv.h"
#include "tools/WindowProcessToFile.h"
#include "tools/WindowSelectIQFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <thread>
#include <unistd.h>

// Lets gtest print QString arguments of failed expectations as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Start time of the recordings in Unix seconds. Every other start time in these tests is an offset
// from it.
constexpr int64_t kStart = 1700000000;
constexpr int64_t kBlock = 65536; // the "64K" item

// Delivers posted deletions so closed windows are gone before Existing() is asked.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Texts of one column over the top-level items. A null list yields an empty list.
QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Returns an empty string when the file cannot be opened.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// pairs sets the length in sample pairs; 48000 pairs make one second.
WavSpec Wav(int64_t start, uint64_t pairs)
{
    WavSpec spec;
    spec.startUnix = start;
    spec.pairs = pairs;
    spec.tones = {{3000, 0.5}};
    return spec;
}

class DirectCsv : public ::testing::Test {
protected:
    // Resets the stored settings to their defaults so values stored by one test cannot reach the
    // next. The main window is hidden. The frequency list holds three frequencies, and csv is only
    // a path: no file exists there yet.
    void SetUp() override
    {
        app = App::Instance();
        static_cast<StoredSettings&>(*app) = StoredSettings{};
        SetNoFileDefaults(*app);
        app->autoCalculatedSampleRate = 0;
        app->prefsSeparatorGroup = QStringLiteral(",");
        MainWindow::Instance()->hide();
        dialog = WindowSelectIQFiles::Instance();
        list = WriteFile("list.txt", "1003\n995\n1030\n");
        csv = fixture.Path("out.csv");
    }
    void TearDown() override
    {
        if (WindowProcessToFile* window = WindowProcessToFile::Existing())
            window->close();
        if (WindowSelectIQFiles* open = WindowSelectIQFiles::Existing())
            open->close();
        FlushDeletes();
        EXPECT_FALSE(app->runFlags.RunActive());
    }

    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = fixture.Path(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Another name (a hard link) of the file at path, in the fixture's folder.
    QString HardLink(const QString& path, const char* name)
    {
        const QString link = fixture.Path(QString::fromLatin1(name));
        EXPECT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        return link;
    }
    // The chooser hook returns paths in place of a file dialog, and the action adds them as one
    // batch.
    void Add(const QStringList& paths)
    {
        dialog->chooseRecordings = [paths] { return paths; };
        dialog->AddFilesPushButton_Action();
    }
    // Also picks the 64K FFT length, so each row covers kBlock pairs.
    void SetFiles(const QString& output, const QString& frequencies)
    {
        dialog->chooseOutputFile = [output] { return output; };
        dialog->chooseFrequencyFile = [frequencies] { return frequencies; };
        dialog->setOutputFilePushButton_Action();
        dialog->PushButtonSetFreqs_Action();
        dialog->fftPopupMenu()->setCurrentText(QStringLiteral("64K"));
    }
    // Flushing before Instance() ensures a new dialog is built, with its fields read from the
    // stored settings.
    WindowSelectIQFiles* Reopen()
    {
        dialog->close();
        FlushDeletes();
        return dialog = WindowSelectIQFiles::Instance();
    }
    // Presses Process and lets the run go to its end.
    WindowProcessToFile* Process()
    {
        dialog->processPushButton()->click();
        FlushDeletes();
        WindowProcessToFile* window = WindowProcessToFile::Existing();
        while (window && window->RunGoing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return window;
    }

    App* app = nullptr;
    WindowSelectIQFiles* dialog = nullptr;
    // Collects every message the application shows during the test; tests clear it before the step
    // they judge.
    CollectedMessages messages;
    RunFixture fixture;
    QString list;
    QString csv;
};

} // namespace

TEST_F(DirectCsv, DialogOpensWithItsControlsInPlaceAndTheStoredSettings)
{
    EXPECT_EQ(dialog->windowTitle(), "Process To CSV - Select I/Q FIles");
    EXPECT_EQ(dialog->size(), QSize(950, 420));
    EXPECT_FALSE(dialog->isModal());
    const struct {
        const char* name;
        QRect bounds;
        QRect widened; // at 1050 x 520
        const char* text;
    } controls[] = {
        {"filesListbox", {20, 20, 650, 380}, {20, 20, 650, 480}, ""},
        {"AddFilesPushButton", {682, 48, 129, 20}, {782, 48, 129, 20}, "Add I/Q File(s)"},
        {"cancelPushButton", {834, 380, 80, 20}, {934, 480, 80, 20}, "Cancel"},
        {"clearFilesPushButton", {682, 79, 129, 20}, {782, 79, 129, 20}, "Clear I/Q File(s)"},
        {"freqRangeLabel", {686, 16, 260, 20}, {686, 16, 260, 20}, "-"},
        {"fftPopupMenu", {801, 111, 80, 20}, {901, 111, 80, 20}, "512K"},
        {"Label1", {682, 112, 80, 20}, {782, 112, 80, 20}, "FFT Length:"},
        {"Label7", {682, 146, 123, 20}, {682, 146, 123, 20}, "Sample clock error:"},
        {"Label8", {893, 146, 3035, 20}, {893, 146, 3035, 20}, "ppm"},
        {"ppmTextField", {801, 145, 80, 22}, {801, 145, 80, 22}, "0"},
        {"CheckBoxDeleteWhenFInished", {682, 178, 240, 20}, {682, 178, 240, 20}, "Delete when finished processing"},
        {"Label9", {682, 209, 100, 20}, {682, 209, 100, 20}, "Data offset:"},
        {"TextFieldByteOffset", {811, 209, 80, 22}, {811, 209, 80, 22}, "0"},
        {"processPushButton", {682, 380, 129, 20}, {782, 480, 129, 20}, "Process"},
        {"setOutputFilePushButton", {682, 316, 131, 20}, {782, 316, 131, 20}, "Set Output File"},
        {"PushButtonSetFreqs", {682, 241, 111, 20}, {682, 241, 111, 20}, "Set Freq File"},
        {"outputFileLabel", {682, 348, 223, 20}, {782, 348, 223, 20}, "-"},
        {"Label10", {682, 273, 60, 20}, {682, 273, 60, 20}, "Width:"},
        {"TextFieldFrequencyWidth", {811, 272, 80, 22}, {811, 272, 80, 22}, "50"},
        {"Label11", {903, 273, 30, 20}, {903, 273, 30, 20}, "Hz"},
        {"TextFieldUtcOffset", {811, 240, 40, 22}, {811, 240, 40, 22}, "0"},
        {"Label12", {863, 241, 75, 20}, {863, 241, 75, 20}, "UTC offset"},
    };
    // Each control is found by object name and checked for its place and for the text its kind
    // shows.
    for (const auto& c : controls) {
        const auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->geometry(), c.bounds) << c.name;
        QString text;
        // A widget of none of these kinds, such as the recordings list, compares with an empty
        // text.
        if (auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (auto* field = qobject_cast<const QLineEdit*>(w))
            text = field->text();
        else if (auto* popup = qobject_cast<const QComboBox*>(w))
            text = popup->currentText();
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name;
    }
    // The delete checkbox is there in its place but never shown.
    EXPECT_FALSE(dialog->CheckBoxDeleteWhenFInished()->isVisible());
    EXPECT_TRUE(dialog->processPushButton()->isDefault());
    EXPECT_EQ(dialog->filesListbox()->headerItem()->text(1), "Starting time");

    // Growing the dialog by 100 × 100 moves the right-hand controls right and the bottom ones
    // down. For example, processPushButton goes from (682, 380) to (782, 480), while controls such
    // as Label7 stay put.
    dialog->resize(1050, 520);
    for (const auto& c : controls)
        EXPECT_EQ(dialog->findChild<QWidget*>(QString::fromLatin1(c.name))->geometry(), c.widened) << c.name;
}

TEST_F(DirectCsv, EveryCloseStoresTheFftLengthClockErrorWidthAndUtcOffset)
{
    const std::function<void(WindowSelectIQFiles*)> ways[] = {
        [](WindowSelectIQFiles* d) { d->cancelPushButton()->click(); },
        [](WindowSelectIQFiles* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](WindowSelectIQFiles* d) { d->close(); },
    };
    int way = 0;
    for (const auto& close : ways) {
        // Each way of closing starts from default settings, so a value stored by the previous way
        // cannot pass for this one.
        static_cast<StoredSettings&>(*app) = StoredSettings{};
        SetNoFileDefaults(*app);
        Reopen();
        // Index 9 is shown as "32M" when the dialog is reopened.
        dialog->fftPopupMenu()->setCurrentIndex(9);
        dialog->ppmTextField()->setText(QStringLiteral("2.5"));
        // An empty width is stored as 0.
        dialog->TextFieldFrequencyWidth()->setText(QString());
        // The number at the start of the text is kept: "3 hours" is stored as 3 and shown again as
        // "3".
        dialog->TextFieldUtcOffset()->setText(QStringLiteral("3 hours"));
        dialog->TextFieldByteOffset()->setText(QStringLiteral("12"));
        close(dialog);
        FlushDeletes();
        EXPECT_FALSE(WindowSelectIQFiles::Existing()) << way;
        EXPECT_EQ(app->prefsFftLengthIndex, 9) << way;
        EXPECT_EQ(app->ppm, 2.5) << way;
        EXPECT_EQ(app->prefsFrequencyWidth, 0) << way;
        EXPECT_EQ(app->prefsUtcOffset, 3) << way;
        EXPECT_EQ(app->prefsDataOffset, 0) << way << ": only Process stores the data offset";
        dialog = WindowSelectIQFiles::Instance();
        EXPECT_EQ(dialog->fftPopupMenu()->currentText(), "32M") << way;
        EXPECT_EQ(dialog->TextFieldUtcOffset()->text(), "3") << way;
        ++way;
    }
}

TEST_F(DirectCsv, BatchesAreListedInOrderEachSortedByStartWithTheFirstOnesRange)
{
    const QString b = fixture.WriteWav("b.wav", Wav(kStart + 900, 48000 * 2));
    const QString a = fixture.WriteWav("a.wav", Wav(kStart + 500, 48000));
    const QString c = fixture.WriteWav("c.wav", Wav(kStart + 59, 48000));
    EXPECT_EQ(dialog->freqRangeLabel()->text(), "-");
    // Within a batch, rows are sorted by start, so a (+500) comes before b (+900). c is added
    // later and comes last even though it starts first (+59).
    Add({b, a});
    Add({c});
    EXPECT_EQ(Column(dialog->filesListbox(), 0), (QStringList{"a.wav", "b.wav", "c.wav"}));
    // Lengths are the file's bytes over the byte rate: 1, 2 and 1 s (the header adds a little).
    EXPECT_EQ(Column(dialog->filesListbox(), 1),
              (QStringList{RecordingTimeText(kStart + 500), RecordingTimeText(kStart + 900), RecordingTimeText(kStart + 59)}));
    // End times follow from the lengths: a at 500 + 1 = 501, b at 900 + 2 = 902, c at 59 + 1 = 60.
    EXPECT_EQ(Column(dialog->filesListbox(), 2),
              (QStringList{RecordingTimeText(kStart + 501), RecordingTimeText(kStart + 902), RecordingTimeText(kStart + 60)}));
    EXPECT_EQ(dialog->freqRangeLabel()->text(), "Freq Range: 980 - 1020 kHz 16 bits");
    // A file listed already, by any spelling, is not listed again: its rows would run twice.
    ASSERT_TRUE(QFile::link(a, fixture.Path("link.wav")));
    Add({fixture.Path("link.wav"), fixture.Path(".") + "/./a.wav"});
    // Still three rows after the refused batch.
    EXPECT_EQ(dialog->filesToOpen.size(), 3u);
    EXPECT_EQ(messages.texts,
              QStringList{"These files were not added to the list:\nlink.wav: already listed\na.wav: already listed"});

    dialog->clearFilesPushButton()->click();
    EXPECT_EQ(dialog->filesListbox()->topLevelItemCount(), 0);
    // After clearing, the range label is empty rather than the "-" it showed on opening.
    EXPECT_EQ(dialog->freqRangeLabel()->text(), "");
}

TEST_F(DirectCsv, ListColumnsShowTheirWholeTextAndCanBeResized)
{
    // Before any recording is added, the name heading takes what the time headings leave.
    QTreeWidget* list = dialog->filesListbox();
    // The three columns plus the scroll bar exactly fill the list's contents width.
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2) + scrollBar,
              list->contentsRect().width());
    EXPECT_EQ(CutCells(list, true), QStringList());
    // Screenshots are saved only when that environment variable names a folder.
    const bool shots = !qEnvironmentVariableIsEmpty("VANTOREL_SHOTS");
    if (shots)
        dialog->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/process-to-csv-first-open.png");

    // The C locale's short date names the month: "14 Nov 2023".
    {
        const LocaleScope c(QLocale::c());
        Add({fixture.WriteWav("night_recording_of_14_november.wav", Wav(kStart, kBlock)),
             fixture.WriteWav("b.wav", Wav(kStart + 36000, 48000))});
    }
    EXPECT_EQ(CutCells(list, true), QStringList());
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list->header()->sectionResizeMode(column), QHeaderView::Interactive) << column;

    // A 110-character name is shortened in the middle, the times staying whole and in view.
    const QString longName = QString(106, u'n') + ".wav";
    Add({fixture.WriteWav(longName, Wav(kStart + 72000, 48000))});
    EXPECT_EQ(CutCells(list, true, 0), QStringList());
    EXPECT_GT(QFontMetrics(list->font()).horizontalAdvance(longName), list->columnWidth(0));
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(list->topLevelItem(2)->toolTip(0), longName);
    if (shots)
        dialog->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/process-to-csv-long-name.png");

    // The band edges of a corrected clock run to many digits.
    SetFiles(csv, WriteFile("wide.txt", "995.123456\n1003.3\n1900\n"));
    dialog->ppmTextField()->setText(QStringLiteral("100"));
    WindowProcessToFile* window = Process();
    ASSERT_TRUE(window);
    ASSERT_GE(Column(window->ListboxFrequencies(), 1).value(0).size(), 14) << "a band edge such as -4801.55399900011";
    for (QTreeWidget* shown : {window->ListboxFrequencies(), window->ListboxFiles()}) {
        // Passes 1, the files list's name column, for the files list and -1 for the frequency
        // list.
        const int nameColumn = shown == window->ListboxFiles() ? 1 : -1;
        EXPECT_EQ(CutCells(shown, true, nameColumn), QStringList()) << shown->objectName().toStdString();
        for (int column = 0; column < shown->columnCount(); ++column)
            EXPECT_EQ(shown->header()->sectionResizeMode(column), QHeaderView::Interactive) << column;
    }
    // The long name is in the third row of the files list, whole in both the cell and the tool
    // tip.
    EXPECT_EQ(Column(window->ListboxFiles(), 1).value(2), longName);
    EXPECT_EQ(window->ListboxFiles()->topLevelItem(2)->toolTip(1), longName);
    if (shots)
        window->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/processing-long-name.png");
}

TEST_F(DirectCsv, ListWidthsTheUserSetStayUntilTheWindowCloses)
{
    const QString a = fixture.WriteWav(QString(106, u'a') + ".wav", Wav(kStart, kBlock));
    Add({a});
    QTreeWidget* recordings = dialog->filesListbox();
    // Widths as fitted to the first recording, before any drag.
    const int fittedName = recordings->columnWidth(0), fittedStart = recordings->columnWidth(1);
    DragColumnEdge(recordings, 0, -120);
    ASSERT_EQ(recordings->columnWidth(0), fittedName - 120) << "the drag did not take";
    // Adding, clearing and adding again each leave the dragged name width as it was.
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { Add({fixture.WriteWav("b.wav", Wav(kStart + 900, 48000))}); },
             [&] { dialog->clearFilesPushButton()->click(); }, [&] { Add({a}); }}) {
        step();
        EXPECT_EQ(recordings->columnWidth(0), fittedName - 120);
    }
    // The start column, left alone, fits its cells again.
    EXPECT_EQ(recordings->columnWidth(1), fittedStart);

    // The Processing I/Q Files window keeps a dragged status column through a second run.
    SetFiles(csv, list);
    WindowProcessToFile* window = Process();
    ASSERT_TRUE(window);
    QTreeWidget* files = window->ListboxFiles();
    const int fittedStatus = files->columnWidth(0);
    DragColumnEdge(files, 0, 60);
    ASSERT_EQ(files->columnWidth(0), fittedStatus + 60);
    dialog = WindowSelectIQFiles::Instance();  // Process closed the dialog
    Add({a});
    SetFiles(csv, list);
    // A second run reuses the open processing window, so a dragged width there can survive.
    ASSERT_EQ(Process(), window) << "the second run goes in the same window";
    EXPECT_EQ(Column(files, 0).value(0), "Finished");
    EXPECT_EQ(files->columnWidth(0), fittedStatus + 60);

    // A dialog opened anew fits its columns again.
    dialog = WindowSelectIQFiles::Instance();
    Add({a});
    EXPECT_EQ(dialog->filesListbox()->columnWidth(0), fittedName);
}

TEST_F(DirectCsv, ProcessChecksInOrderAndARefusalLeavesTheDiskAndTheDialogAsTheyWere)
{
    const QString rec = fixture.WriteWav("a.wav", Wav(kStart, 1000));
    const QString oldCsv = WriteFile("old.csv", "keep me\n");
    // The cases are listed in the order the checks run. Each stops at its own check, with every
    // earlier one passing.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString message;
        bool offsetStored = false; // the data offset is stored once the list file has been checked
    };
    const Case cases[] = {
        {"no output file", [] {}, "No output file set"},
        {"no frequency list", [&] { SetFiles(oldCsv, fixture.Path("none.txt")); }, "No frequency list file set"},
        {"the list has gone",
         [&] {
             const QString gone = WriteFile("gone.txt", "1000\n");
             SetFiles(oldCsv, gone);
             QFile::remove(gone);
         },
         "Frequency list file does not exist"},
        {"no recordings", [&] { SetFiles(oldCsv, list); }, "No I/Q files loaded", true},
        {"the CSV file is the frequency list",
         [&] {
             SetFiles(list, list);
             Add({rec});
         },
         "list.txt is the frequency list file, please select another filename", true},
        {"the CSV file is a recording",
         [&] {
             SetFiles(rec, list);
             Add({rec});
         },
         "a.wav is one of the I/Q files to be processed, please select another filename", true},
        {"the CSV file is the frequency list by another name",
         [&] {
             // list.csv is the frequency list under another name. The message names the file the
             // user chose, not list.txt.
             SetFiles(HardLink(list, "list.csv"), list);
             Add({rec});
         },
         "list.csv is the frequency list file, please select another filename", true},
        {"the CSV file is a recording by another name",
         [&] {
             SetFiles(HardLink(rec, "a.csv"), list);
             Add({rec});
         },
         "a.csv is one of the I/Q files to be processed, please select another filename", true},
        {"another run holds the claim",
         [&] {
             SetFiles(oldCsv, list);
             Add({rec});
             // Taken inside arrange and released right after the click, so the next case starts
             // with the claim free.
             ASSERT_TRUE(app->runFlags.TryClaimRun());
         },
         app->runFlags.RunActiveMessage()},
    };
    for (const Case& c : cases) {
        Reopen();
        // Typed values that must not reach the settings unless a case's row says so.
        dialog->TextFieldByteOffset()->setText(QStringLiteral("40"));
        dialog->ppmTextField()->setText(QStringLiteral("7"));
        app->prefsDataOffset = 0;
        app->ppm = 0;
        messages.texts.clear();
        c.arrange();
        dialog->processPushButton()->click();
        app->runFlags.ReleaseRun();
        EXPECT_EQ(messages.texts, QStringList{c.message}) << c.what;
        EXPECT_TRUE(WindowSelectIQFiles::Existing()) << c.what << ": the dialog stays open";
        EXPECT_FALSE(WindowProcessToFile::Existing()) << c.what;
        EXPECT_EQ(app->ppm, 0) << c.what << ": nothing but the data offset is stored";
        // When offsetStored is true, the typed 40 is stored as 32; in every other case nothing is
        // stored.
        EXPECT_EQ(app->prefsDataOffset, c.offsetStored ? 32 : 0) << c.what;
        EXPECT_EQ(ReadText(oldCsv), "keep me\n") << c.what;
        EXPECT_TRUE(QFile::exists(list) && QFile::exists(rec)) << c.what;
    }
}

TEST_F(DirectCsv, TheStartChecksEveryInputBeforeItDeletesTheOldCsvFile)
{
    const QString rec = fixture.WriteWav("a.wav", Wav(kStart, 1000));
    const QString oldCsv = WriteFile("old.csv", "keep me\n");
    const QString fifo = fixture.Path("pipe.txt");
    // A FIFO as the list file, so reading it is refused rather than left waiting.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString huge = WriteFile("huge.txt", "");
    // One byte over the limit. The message gives that limit as 1 MB.
    ASSERT_TRUE(QFile::resize(huge, kMaxFrequencyListBytes + 1));
    struct Case {
        const char* what;
        std::vector<FileReference> recordings;
        QString freqFile;
        QString message;
    };
    const Case cases[] = {
        {"a recording has gone", {FileReference(rec), FileReference(fixture.Path("gone.wav"))}, list,
         "I/Q file: gone.wav does not exist"},
        {"an absent recording", {FileReference(rec), FileReference()}, list, "Error with I/Q file number: 2"},
        {"the list is a pipe", {FileReference(rec)}, fifo, "Error reading frequency input file"},
        {"the list is too large", {FileReference(rec)}, huge,
         "Could not read huge.txt: it is larger than a frequency list may be (1 MB)"},
        {"the list has gone", {FileReference(rec)}, fixture.Path("none.txt"), "Frequency input file does not exist"},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        // Starts the run directly, skipping the dialog's checks, so these inputs reach the start's
        // own checks.
        WindowProcessToFile::Instance()->StartProcessing(FileReference(oldCsv), c.recordings, kBlock,
                                                         FileReference(c.freqFile), 50);
        FlushDeletes();
        EXPECT_EQ(messages.texts, QStringList{c.message}) << c.what;
        EXPECT_FALSE(WindowProcessToFile::Existing()) << c.what << ": the window closes";
        EXPECT_FALSE(app->runFlags.RunActive()) << c.what;
        // The old CSV keeps its bytes because every check fails before it would be deleted.
        EXPECT_EQ(ReadText(oldCsv), "keep me\n") << c.what;
    }
}

TEST_F(DirectCsv, ARunWritesOneRowPerBlockAndEndsWithTheFinishedRow)
{
    // With ";" as the separator, the header and rows below split on it.
    app->prefsSeparatorGroup = QStringLiteral(";");
    // Two whole blocks plus 10 pairs, which give two rows and leave a carry of 10 pairs.
    const QString a = fixture.WriteWav("a.wav", Wav(kStart, 2 * kBlock + 10));
    // 4000 bytes of 'x' carry no RIFF header, so the file is listed as "Not read" and adds no row.
    const QString garbage = WriteFile("garbage.wav", QByteArray(4000, 'x'));
    const QString b = fixture.WriteWav("b.wav", Wav(kStart + 60, kBlock));
    WriteFile("out.csv", "an earlier run\n");
    Add({a});
    Add({garbage});
    Add({b});
    SetFiles(csv, list);
    dialog->TextFieldFrequencyWidth()->setText(QStringLiteral("100"));
    messages.texts.clear();
    WindowProcessToFile* window = Process();
    ASSERT_TRUE(window);
    EXPECT_FALSE(WindowSelectIQFiles::Existing());
    EXPECT_TRUE(window->RunFinished());
    EXPECT_EQ(window->LabelStatus()->text(), "Finished: 2 of 3 recordings read whole; not read whole: garbage.wav");
    // After the recordings, the files list gets a last row reading "Finished" with an empty
    // status.
    EXPECT_EQ(Column(window->ListboxFiles(), 0), (QStringList{"Finished", "Not read", "Finished", ""}));
    EXPECT_EQ(Column(window->ListboxFiles(), 1), (QStringList{"a.wav", "garbage.wav", "b.wav", "Finished"}));
    EXPECT_EQ(Column(window->ListboxFrequencies(), 0), (QStringList{"1003.0000", "995.0000", "1030.0000"}));
    // The list range is 980 to 1020 kHz around 1000 kHz. 1003 kHz lies 3000 Hz up, so with a width
    // of 100 its band is 2950 to 3050. 995 kHz gives −5050 to −4950, and 1030 kHz is outside the
    // range.
    EXPECT_EQ(Column(window->ListboxFrequencies(), 1), (QStringList{"2950", "-5050", "Not valid"}));
    EXPECT_EQ(Column(window->ListboxFrequencies(), 2), (QStringList{"3050", "-4950", "Not valid"}));
    EXPECT_EQ(messages.texts, QStringList{"No RIFF Field"}) << "the unreadable recording's own message only";
    EXPECT_FALSE(app->runFlags.RunActive());
    // Called by hand after the end, the status shows the last recording's bytes as all processed.
    window->TimerProcessFile_Action();
    const QString length = QString::number(QFile(b).size());
    EXPECT_EQ(window->LabelStatus()->text(), length + " of " + length + " bytes processed 100%");

    // The unreadable recording gives no row and passes the carry of a.wav over; b.wav starts
    // a minute later, so the carry is dropped and its row takes its own start.
    const QStringList lines = ReadText(csv).split(u'\n');
    // A header, three rows (two from a.wav, one from b.wav) and the empty text after the final
    // newline make five lines.
    ASSERT_EQ(lines.size(), 5) << ReadText(csv).toStdString();
    EXPECT_EQ(lines[0], "\"UTC\";\"UNIX\";\"1003.0000\";\"995.0000\";\"1030.0000\"");
    // The second row of a.wav starts one block later, kStart + 65536 / 48000 ≈ kStart + 1.365. Its
    // UTC is taken from the floor and its UNIX from the rounding, both kStart + 1.
    const double delta = double(kBlock) / 48000;
    const double times[] = {kStart, kStart + delta, kStart + 60};
    for (int k = 0; k < 3; ++k) {
        const QStringList fields = lines[k + 1].split(u';');
        ASSERT_EQ(fields.size(), 5) << k;
        EXPECT_EQ(fields[0], App::DateToExcel(CalendarDate::FromUnix(int64_t(std::floor(times[k]))))) << k;
        EXPECT_EQ(fields[1], QString::number(std::llround(times[k]))) << k;
        // The recordings' tone lies in the 1003 kHz band, so that column is near −6. The 995
        // column falls below −100, and the invalid 1030 column is written as −999.
        EXPECT_NEAR(fields[2].toDouble(), -6, 1) << k;
        EXPECT_LT(fields[3].toDouble(), -100) << k;
        EXPECT_EQ(fields[4], "-999") << k;
    }
    EXPECT_EQ(lines[4], "");
}

// A recording cut short of the data its header gives is read to its end, its rows kept, and
// the end of the run names it as not read whole.
TEST_F(DirectCsv, TheEndNamesARecordingThatEndedEarly)
{
    const QString a = fixture.WriteWav("a.wav", Wav(kStart, 2 * kBlock));
    const QString cut = fixture.WriteWav("cut.wav", Wav(kStart + 60, 3 * kBlock));
    {
        QFile f(cut);
        // With 16-bit I/Q, each pair takes 4 bytes, so cutting 4 × kBlock bytes removes one block
        // of pairs and leaves two blocks.
        ASSERT_TRUE(f.resize(f.size() - kBlock * 4));
    }
    Add({a});
    Add({cut});
    SetFiles(csv, list);
    WindowProcessToFile* window = Process();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->RunFinished());
    EXPECT_EQ(window->LabelStatus()->text(), "Finished: 1 of 2 recordings read whole; not read whole: cut.wav");
    EXPECT_EQ(Column(window->ListboxFiles(), 0), (QStringList{"Finished", "Ended early", ""}));
    // A header line, two rows from a.wav and two from the cut recording.
    EXPECT_EQ(ReadText(csv).count(u'\n'), 1 + 2 + 2) << "the cut recording's rows are kept";
}

TEST_F(DirectCsv, OneRunAtATimeEitherWay)
{
    // Sixty blocks keep the run going while the refusals below are tried.
    const QString rec = fixture.WriteWav("long.wav", Wav(kStart, 60 * kBlock));
    Add({rec});
    SetFiles(csv, list);
    dialog->processPushButton()->click();
    WindowProcessToFile* window = WindowProcessToFile::Existing();
    ASSERT_TRUE(window && window->RunGoing());

    // The processing setup dialog and the main window's start both refuse, naming the window.
    messages.texts.clear();
    OpenIqFilesWindow* setup = OpenIqFilesWindow::Instance();
    setup->chooseOutputFile = [&](const QString&) { return fixture.Path("x.fft"); };
    setup->setOutputFilePushButton_Action();
    setup->chooseRecordings = [&] { return QStringList{rec}; };
    setup->AddFilesPushButton_Action();
    setup->processPushButton()->click();
    MainWindow::Instance()->StartProcessing(FileReference(fixture.Path("y.fft")), {rec}, 1024, 100, kBlock, false, true,
                                            false, {}, false, 1, 1, 1);
    // Both refusals give the same message, and neither writes its output.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].contains("close its Processing I/Q Files window")) << messages.texts[0].toStdString();
    EXPECT_EQ(messages.texts[1], messages.texts[0]);
    EXPECT_FALSE(QFile::exists(fixture.Path("x.fft")) || QFile::exists(fixture.Path("y.fft")));
    setup->close();
    FlushDeletes();

    // A second direct run is refused too, and the other way round an FFT-file run's claim
    // keeps Process from starting.
    dialog = WindowSelectIQFiles::Instance();
    Add({rec});
    SetFiles(fixture.Path("second.csv"), list);
    messages.texts.clear();
    dialog->processPushButton()->click();
    EXPECT_EQ(messages.texts.size(), 1);
    // Closing the window ends the direct run and gives its claim back at once.
    window->close();
    FlushDeletes();
    EXPECT_FALSE(app->runFlags.RunActive()) << "closing the window gives the claim back";
    // Taken by hand the way an FFT-file run would take it. Process is then refused with the
    // message that points at Stop Processing All Files.
    ASSERT_TRUE(app->runFlags.TryClaimRun());
    messages.texts.clear();
    dialog->processPushButton()->click();
    app->runFlags.ReleaseRun();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("Stop Processing All Files"));
    EXPECT_FALSE(QFile::exists(fixture.Path("second.csv")));
}

TEST_F(DirectCsv, ClosingTheWindowEndsTheRunAfterAWholeRowWithoutTheFinishedRow)
{
    const QString rec = fixture.WriteWav("long.wav", Wav(kStart, 60 * kBlock));
    WriteFile("out.csv", "an earlier run\n");
    Add({rec});
    SetFiles(csv, list);
    dialog->processPushButton()->click();
    // A QPointer becomes null once the window is deleted, which the check after the flush relies
    // on.
    QPointer<WindowProcessToFile> window = WindowProcessToFile::Existing();
    ASSERT_TRUE(window);
    // No event is handled meanwhile, so the run cannot have reached its end in the window.
    while (window->RowsWritten() < 2)
        std::this_thread::yield();
    EXPECT_EQ(ReadText(csv), "an earlier run\n") << "the new file grows beside the earlier one";
    window->close();
    // The claim is free as soon as close returns, before the deletion is flushed.
    EXPECT_FALSE(app->runFlags.RunActive());
    EXPECT_FALSE(Column(window->ListboxFiles(), 1).contains("Finished"));
    EXPECT_NE(window->LabelStatus()->text(), "Finished");
    FlushDeletes();
    EXPECT_FALSE(window);
    const QStringList lines = ReadText(csv).split(u'\n');
    EXPECT_GE(lines.size(), 4);
    // The file ends with a newline, so no half-written row is left after the close.
    EXPECT_EQ(lines.last(), "") << "the last row is whole";
    // Each row has five fields split on ",": UTC, UNIX and the three frequencies.
    for (qsizetype k = 1; k + 1 < lines.size(); ++k)
        EXPECT_EQ(lines[k].split(u',').size(), 5) << k;
}

TEST_F(DirectCsv, AFailedWriteEndsTheRunWithItsMessageNeverFinished)
{
    const QString rec = fixture.WriteWav("a.wav", Wav(kStart, 4 * kBlock));
    WriteFile("out.csv", "an earlier run\n");
    Add({rec});
    SetFiles(csv, list);
    messages.texts.clear();
    // Lists the folder beforehand, so anything left beside the CSV by the failed run would show.
    const QStringList files = QDir(fixture.Path("")).entryList(QDir::Files | QDir::Hidden);
    WindowProcessToFile* window = nullptr;
    {
        const FileSizeLimit full(60); // the header fits, no row does
        window = Process();
    }
    ASSERT_TRUE(window);
    const QString message = "Could not write out.csv: File too large";
    EXPECT_EQ(messages.texts, QStringList{message});
    EXPECT_EQ(window->LabelStatus()->text(), message);
    EXPECT_FALSE(window->RunFinished());
    EXPECT_FALSE(Column(window->ListboxFiles(), 1).contains("Finished"));
    // The failed run replaces nothing; the earlier file stays as it was.
    EXPECT_EQ(ReadText(csv), "an earlier run\n") << "the earlier file stays byte for byte";
    EXPECT_EQ(QDir(fixture.Path("")).entryList(QDir::Files | QDir::Hidden), files) << "nothing left beside it";
    if (!qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
        window->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/direct-csv-write-failed.png");
}

TEST_F(DirectCsv, TheMenuItemShowsTheOneDialog)
{
    dialog->close();
    FlushDeletes();
    RegisterProcessDirectToCsv();
    // The menu item exists only after RegisterProcessDirectToCsv has run.
    QAction* item = MainMenuBar::Shared().Lookup(QStringLiteral("FileProcessDirectToCSV"));
    ASSERT_TRUE(item);
    MainMenuBar::Shared().EnableMenuItems();
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    dialog = WindowSelectIQFiles::Existing();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->ppmTextField()->setText(QStringLiteral("4"));
    // A second trigger returns the same dialog rather than a new one.
    item->trigger();
    EXPECT_EQ(WindowSelectIQFiles::Existing(), dialog);
    EXPECT_EQ(dialog->ppmTextField()->text(), "4") << "an open dialog comes back unchanged";
}

TEST_F(DirectCsv, ProbeRunsTheToolAndReportsItsEnd)
{
    // 3 × 4096 × 16 = 196608 pairs, exactly three 64K blocks, so three rows.
    const QString a = fixture.WriteWav("a.wav", Wav(kStart, 3 * 4096 * 16));
    const auto probe = [&](const QStringList& args, int wantExit) {
        QProcess process;
        // The probe program's path comes from the DIRECT_CSV_PROBE build definition. Its report is
        // a JSON object on standard output.
        process.start(QStringLiteral(DIRECT_CSV_PROBE), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), wantExit) << process.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    };
    const QJsonObject done = probe({"--fft", "64K", "--separator", ";", "--width", "100", "--list", list, "-o", csv, a}, 0);
    EXPECT_EQ(done["rows"].toInt(), 3);
    EXPECT_TRUE(done["finished"].toBool());
    EXPECT_EQ(done["status"].toString(), "Finished");
    EXPECT_EQ(done["files"].toArray().last().toArray()[1].toString(), "Finished");
    // The first frequency's low edge is 2950 with a width of 100, as in the in-process run.
    EXPECT_EQ(done["frequencies"].toArray()[0].toArray()[1].toString(), "2950");
    EXPECT_TRUE(ReadText(csv).startsWith("\"UTC\";\"UNIX\""));

    // Closing after zero rows ends the run before its end, so finished is false.
    const QJsonObject closed = probe({"--fft", "128K", "--close-after", "0", "--list", list, "-o", csv, a}, 0);
    EXPECT_FALSE(closed["finished"].toBool());

    probe({"--list", list, "-o", csv}, 2); // Process meets an empty list
}
