// The setup dialog on the offscreen platform: its controls as opened, the settings it loads
// and stores on every way of closing, the recording list, the notes line and the custom list.
#include "SetupTestSupport.h"
#include "app/CustomChannelsWindow.h"
#include "mainwindow/MainWindow.h"
#include "setup/SetupRules.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScopedMount.h"
#include "tests/support/WholeCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>
#include <unistd.h>

namespace {

// Reads the colour the label's text is drawn in from its palette; the notes checks compare it with
// red (255, 0, 0) and black (0, 0, 0).
QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Gathers one column's text from every top-level row in display order, so row order and content
// can be compared as a single list.
QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

using SetupDialog = SetupDialogTest;

TEST_F(SetupDialog, OpensWithTheTableAndTheDefaultSettings)
{
    EXPECT_EQ(dialog->windowTitle(), "Open I/Q Recording Files");
    EXPECT_EQ(dialog->size(), QSize(956, 577));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());

    // Each entry gives a control's object name, its exact geometry in the dialog and the text it
    // shows when opened; an empty text matches a control that shows none.
    const struct {
        const char* name;
        QRect bounds;
        const char* text;
    } controls[] = {
        {"filesListbox", {20, 14, 653, 503}, ""},
        {"fftPopupMenu", {804, 157, 80, 20}, "512K"},
        {"processPushButton", {685, 497, 80, 20}, "Process"},
        {"cancelPushButton", {804, 497, 80, 20}, "Cancel"},
        {"AddFilesPushButton", {686, 14, 80, 20}, "Add File(s)"},
        {"clearFilesPushButton", {812, 14, 80, 20}, "Clear Files"},
        {"Label1", {685, 158, 80, 20}, "FFT Length:"},
        {"freqWidthTextField", {804, 189, 80, 22}, "200"},
        {"Label2", {685, 190, 107, 20}, "Frequency Width:"},
        {"Label3", {896, 189, 19, 20}, "Hz"},
        {"Label4", {685, 223, 100, 20}, "Display Width:"},
        {"displayWidthTextField", {804, 223, 80, 22}, "1024"},
        {"Label5", {896, 223, 47, 20}, "Pixels"},
        {"setOutputFilePushButton", {686, 76, 131, 20}, "Set Output File"},
        {"outputFileLabel", {685, 102, 223, 20}, "-"},
        {"kHz9CheckBox", {685, 319, 124, 20}, "9 kHz Channels"},
        {"kHz10CheckBox", {814, 319, 142, 20}, "10 kHz Channels"},
        {"freqRangeLabel", {686, 46, 260, 20}, "-"},
        {"customChannelsCheckBox", {685, 351, 134, 20}, "Custom Channels"},
        {"ndbCheckBox", {820, 351, 55, 20}, "NDB"},
        {"speedupPopupMenu", {804, 125, 80, 20}, "1"},
        {"Label6", {685, 125, 100, 20}, "Speedup:"},
        {"Label7", {685, 255, 123, 20}, "Sample clock error:"},
        {"ppmTextField", {804, 254, 80, 22}, "0"},
        {"Label8", {896, 255, 3035, 20}, "ppm"},
        {"CheckBoxDeleteWhenFInished", {685, 383, 240, 20}, "Delete when finished processing"},
        {"Label9", {685, 415, 100, 20}, "Data offset:"},
        {"TextFieldByteOffset", {804, 414, 80, 22}, "0"},
        {"LabelNotes", {20, 537, 923, 20}, "-"},
        {"CheckBoxAutoSetOutputName", {841, 76, 100, 20}, "Auto Set"},
        {"LabelIqChannelNumber", {685, 447, 105, 20}, "I/Q File Channel:"},
        {"iqChannelNumberPopupMenu", {804, 446, 80, 20}, "1"},
        {"CheckBoxAutoCalcSampleRate", {685, 287, 241, 20}, "Auto calculate sample rate"},
        {"CheckBoxNoaa", {887, 351, 47, 20}, "WX"},
    };
    // Pins the table at 34 entries, so losing or adding a row is noticed and not only a changed
    // control.
    EXPECT_EQ(std::size(controls), 34u);
    for (const auto& c : controls) {
        // Looks the control up by object name among all the dialog's descendants; the ASSERT ends
        // the test at once on a missing name, since the checks below would dereference it.
        const auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.bounds) << c.name;
        QString text;
        // The text is read by widget kind, with QAbstractButton covering both push buttons and
        // check boxes; filesListbox is a QTreeWidget and matches none of these, so its text stays
        // empty and matches the "" in the table.
        if (const auto* label = qobject_cast<const QLabel*>(control))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            text = button->text();
        else if (const auto* field = qobject_cast<const QLineEdit*>(control))
            text = field->text();
        else if (const auto* popup = qobject_cast<const QComboBox*>(control))
            text = popup->currentText();
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name;
    }

    // Only the 10 kHz grid ticked; the I/Q channel controls start disabled.
    EXPECT_TRUE(dialog->kHz10CheckBox()->isChecked());
    // Every check box other than the 10 kHz one must start unticked; the object name in the
    // failure output says which one did not.
    for (QCheckBox* box : {dialog->kHz9CheckBox(), dialog->customChannelsCheckBox(), dialog->ndbCheckBox(),
                           dialog->CheckBoxNoaa(), dialog->CheckBoxDeleteWhenFInished(),
                           dialog->CheckBoxAutoSetOutputName(), dialog->CheckBoxAutoCalcSampleRate()})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // The channel popup and its label stay disabled until a recording with two I/Q pairs is
    // listed, as the channel-mix test shows.
    EXPECT_FALSE(dialog->iqChannelNumberPopupMenu()->isEnabled());
    EXPECT_FALSE(dialog->LabelIqChannelNumber()->isEnabled());
    // Being the default button is what lets a Return key press run Process, which the ordering
    // test relies on.
    EXPECT_TRUE(dialog->processPushButton()->isDefault());
    EXPECT_EQ(dialog->filesListbox()->headerItem()->text(0), "Filename");
    EXPECT_EQ(dialog->filesListbox()->headerItem()->text(2), "Ending time");
    // Ten speed-up entries, the last being "1/8"; the FFT popup also has an entry at position 9,
    // "32M", which is where out-of-range stored positions are clamped.
    EXPECT_EQ(dialog->speedupPopupMenu()->count(), 10);
    EXPECT_EQ(dialog->speedupPopupMenu()->itemText(9), "1/8");
    EXPECT_EQ(dialog->fftPopupMenu()->itemText(9), "32M");

    // One dialog at most: a second request gives the same one.
    EXPECT_EQ(OpenIqFilesWindow::Instance(), dialog);
}

TEST_F(SetupDialog, EveryWayOfClosingStoresTheSettings)
{
    dialog->displayWidthTextField()->setText("50");
    dialog->freqWidthTextField()->setText("99.9");
    dialog->ppmTextField()->setText("-1.5");
    dialog->fftPopupMenu()->setCurrentIndex(4);
    dialog->speedupPopupMenu()->setCurrentIndex(8);
    dialog->kHz9CheckBox()->setChecked(true);
    dialog->CheckBoxAutoSetOutputName()->setChecked(true);
    dialog->TextFieldByteOffset()->setText("12"); // stored by Process only
    // Escape closes the dialog, and closing is one of the paths that stores the settings.
    QTest::keyClick(dialog, Qt::Key_Escape);
    FlushDeletes();
    // After the pending deletions run, no dialog exists any more, so the next Instance() builds a
    // fresh one from the stored settings.
    EXPECT_EQ(OpenIqFilesWindow::Existing(), nullptr);
    EXPECT_EQ(app->prefsDisplayWidth, 50);
    // "99.9" is stored as 99: the fraction is dropped rather than rounded.
    EXPECT_EQ(app->prefsFreqWidth, 99);
    EXPECT_EQ(app->ppm, -1.5);
    // Popups are stored by position, not by their text: position 4 is "1M" and position 8 is
    // "1/4".
    EXPECT_EQ(app->prefsFftLengthIndex, 4);
    EXPECT_EQ(app->prefsSpeedupIndex, 8);
    EXPECT_TRUE(app->prefs9khz);
    EXPECT_TRUE(app->prefsAutoSetOutputFilename);
    EXPECT_EQ(app->prefsDataOffset, 0);

    // The next dialog shows what was stored; Cancel and the close box store the same way.
    dialog = OpenIqFilesWindow::Instance();
    EXPECT_EQ(dialog->displayWidthTextField()->text(), "50");
    EXPECT_EQ(dialog->fftPopupMenu()->currentText(), "1M");
    EXPECT_EQ(dialog->speedupPopupMenu()->currentText(), "1/4");
    dialog->displayWidthTextField()->setText("300");
    dialog->CheckBoxDeleteWhenFInished()->click(); // stored at once, kept through Cancel
    EXPECT_TRUE(app->prefsDeleteFileAfterProcessing);
    dialog->cancelPushButton()->click();
    FlushDeletes();
    // Cancel stored the edited 300 just as Escape stored its values.
    EXPECT_EQ(app->prefsDisplayWidth, 300);
    EXPECT_TRUE(app->prefsDeleteFileAfterProcessing);
    dialog = OpenIqFilesWindow::Instance();
    dialog->displayWidthTextField()->setText("400");
    Reopen();
    // The 400 typed before Reopen reached the setting, so the close path used there stores too.
    EXPECT_EQ(app->prefsDisplayWidth, 400);

    // Values that can be no whole number never reach a conversion unchecked.
    dialog->displayWidthTextField()->setText(QString(400, u'9'));
    // A 23-digit width is past the int64 range and saturates to the maximum instead of wrapping.
    dialog->freqWidthTextField()->setText("99999999999999999999999");
    Reopen();
    EXPECT_EQ(app->prefsDisplayWidth, 0);
    EXPECT_EQ(app->prefsFreqWidth, std::numeric_limits<int64_t>::max());
    // Neither overflowing value raised a message box.
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(SetupDialog, StoredPositionsOutsideThePopupsAreClamped)
{
    // The dialog is closed first, so the out-of-range positions below are what the next dialog
    // reads on opening.
    CloseDialog();
    app->prefsFftLengthIndex = 42;
    app->prefsSpeedupIndex = -3;
    dialog = OpenIqFilesWindow::Instance();
    // Position 42 is clamped to the last entry (9, "32M"), and -3 to the first (0, "1").
    EXPECT_EQ(dialog->fftPopupMenu()->currentText(), "32M");
    EXPECT_EQ(dialog->speedupPopupMenu()->currentText(), "1");
    Reopen();
    // The clamped positions, not the raw ones, are written back when the dialog closes.
    EXPECT_EQ(app->prefsFftLengthIndex, 9);
    EXPECT_EQ(app->prefsSpeedupIndex, 0);
}

TEST_F(SetupDialog, PpmFollowsTheUsersDecimalMark)
{
    // The German locale, which uses a comma as the decimal mark, is in force for the rest of this
    // test.
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    CloseDialog();
    app->ppm = 0.5;
    dialog = OpenIqFilesWindow::Instance();
    // 0.5 is shown with the locale's comma.
    EXPECT_EQ(dialog->ppmTextField()->text(), "0,5");
    Reopen(); // unedited, the shown value is stored again
    EXPECT_EQ(app->ppm, 0.5);
    // A comma typed in the field is read as the decimal mark, giving 1.25 rather than 1 or 125.
    dialog->ppmTextField()->setText("1,25");
    Reopen();
    EXPECT_EQ(app->ppm, 1.25);
}

TEST_F(SetupDialog, ProcessChecksInOrder)
{
    // A recording written with all default options; only its path matters here.
    const QString recording = WriteLinrad(dir, "rec.raw", {});
    app->prefsDataOffset = 7;
    dialog->TextFieldByteOffset()->setText("40");

    // Return presses Process.
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_EQ(messages.texts, QStringList{"No output file set"});
    // The offset is not stored when the output-file check fails; that check comes before anything
    // is stored.
    EXPECT_EQ(app->prefsDataOffset, 7);

    dialog->outputFile = FileReference(dir.Path("out.fft"));
    dialog->CheckBoxAutoSetOutputName()->setChecked(true);
    dialog->processPushButton()->click();
    EXPECT_EQ(messages.texts.last(), "No I/Q files loaded");
    // Once the output file passes, the settings are stored before the file-list check fails: the
    // offset text "40" is stored as 32, and the auto-name box is stored as well.
    EXPECT_EQ(app->prefsDataOffset, 32);
    EXPECT_TRUE(app->prefsAutoSetOutputFilename);

    Add({recording});
    // Each row gives the two width texts and the message that Process must show for them.
    const struct {
        const char* displayWidth;
        const char* freqWidth;
        const char* message;
    } widths[] = {
        {"199.9", "200", "The display width is too large or too small, allowed range 200-20000"},
        {"20000.5", "9.99", "The frequency width is too large or too small, allowed range 10-5000"},
        {"abc", "1", "The display width is too large or too small, allowed range 200-20000"},
        {"1e9", "5000.9", "The display width is too large or too small, allowed range 200-20000"},
    };
    // Worked rows: "199.9" becomes 199, below 200, so the display message appears; "20000.5"
    // becomes 20000, which is allowed, so "9.99" (9, below 10) gives the frequency message; "abc"
    // cannot be read, and the display width is checked before the frequency width, so its message
    // wins even though "1" is also out of range.
    for (const auto& w : widths) {
        dialog->displayWidthTextField()->setText(w.displayWidth);
        dialog->freqWidthTextField()->setText(w.freqWidth);
        dialog->processPushButton()->click();
        EXPECT_EQ(messages.texts.last(), w.message) << w.displayWidth << " " << w.freqWidth;
    }
    // The valid defaults are restored so that only the output-file checks below can fail.
    dialog->displayWidthTextField()->setText("1024");
    dialog->freqWidthTextField()->setText("200");

    // The output file may not be one of the recordings, which the run would delete.
    dialog->outputFile = FileReference(recording);
    dialog->processPushButton()->click();
    EXPECT_EQ(messages.texts.last(), "rec.raw is one of the I/Q files to be processed, please select another filename");
    // The refusal comes before anything touches the recording, so the file is still there.
    EXPECT_TRUE(QFile::exists(recording));

    // While a run is active nothing is handed over.
    dialog->outputFile = FileReference(dir.Path("out.fft"));
    // A successful claim means no run was active; holding it makes the click below meet an active
    // run, and releasing it right after keeps later steps unblocked.
    ASSERT_TRUE(app->runFlags.TryClaimRun());
    dialog->processPushButton()->click();
    app->runFlags.ReleaseRun();
    EXPECT_TRUE(messages.texts.last().startsWith("A processing run is already in progress."));
    // The dialog stays open, and the output file is neither added to the recent items nor created.
    EXPECT_EQ(OpenIqFilesWindow::Existing(), dialog);
    EXPECT_FALSE(app->RecentItemPaths().contains(dir.Path("out.fft")));
    EXPECT_FALSE(QFile::exists(dir.Path("out.fft")));
}

TEST_F(SetupDialog, RecordingListKeepsBatchOrderAndShowsTimes)
{
    // UK English gives dd/MM/yyyy times, which the expected texts use.
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // c starts earliest of the three, a before b; each end time is the start plus the length in
    // seconds.
    const QString a = WriteLinrad(dir, "a.raw", {.startUnix = 1700000000, .centreMHz = 1.0, .rate = 2000, .seconds = 60});
    const QString b = WriteLinrad(dir, "b.raw", {.startUnix = 1700003600, .centreMHz = 0.6, .rate = 4000, .seconds = 30});
    const QString c = WriteLinrad(dir, "c.raw", {.startUnix = 1699990000, .centreMHz = 1.5, .rate = 1000, .seconds = 10});
    // Within a batch the rows follow start time (a before b), and each batch is appended after the
    // rows already there, so c comes last even though it is the earliest.
    Add({b, a});
    Add({c});

    QTreeWidget* list = dialog->filesListbox();
    EXPECT_EQ(Column(list, 0), (QStringList{"a.raw", "b.raw", "c.raw"}));
    // Every time text ends with three spaces; a's end, for example, is 22:13:20 plus 60 s, giving
    // 22:14:20.
    EXPECT_EQ(Column(list, 1), (QStringList{"14/11/2023 22:13:20   ", "14/11/2023 23:13:20   ",
                                            "14/11/2023 19:26:40   "}));
    EXPECT_EQ(Column(list, 2), (QStringList{"14/11/2023 22:14:20   ", "14/11/2023 23:13:50   ",
                                            "14/11/2023 19:26:50   "}));
    // Band and rate from the earliest recording of the first batch; the span over all.
    EXPECT_EQ(dialog->freqRangeLabel()->text(), "Freq Range: 999 - 1001 kHz 16 bits");
    EXPECT_EQ(dialog->fRate, 2000);
    // The span runs from c's start (1699990000) to b's end (1700003600 + 30).
    EXPECT_EQ(dialog->fSeconds, 1700003630.0 - 1699990000.0);

    // A heading click does not reorder the rows.
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(list->columnWidth(0) / 2, 5));
    EXPECT_EQ(Column(list, 0), (QStringList{"a.raw", "b.raw", "c.raw"}));

    // Clear empties the list and the band text and makes the span negative, but leaves fRate at
    // 2000.
    dialog->clearFilesPushButton()->click();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->freqRangeLabel()->text(), "");
    EXPECT_LT(dialog->fSeconds, 0);
    EXPECT_EQ(dialog->fRate, 2000);
    EXPECT_EQ(dialog->LabelNotes()->text(), kNotPossibleNote);
}

TEST_F(SetupDialog, RecordingListColumnsShowTheirWholeTextAndCanBeResized)
{
    // The C locale's short date names the month: "14 Nov 2023".
    const LocaleScope c(QLocale::c());
    // The second recording lasts ten hours, so its end falls on the next day.
    Add({WriteLinrad(dir, "SDRuno_20231114_221320Z_1000kHz.raw", {}),
         WriteLinrad(dir, "b.raw", {.startUnix = 1700003600, .seconds = 36000})});
    QTreeWidget* list = dialog->filesListbox();
    EXPECT_EQ(CutCells(list, true), QStringList());
    // All three columns can be resized by the user.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list->header()->sectionResizeMode(column), QHeaderView::Interactive) << column;

    // A 110-character name is shortened in the middle, the times staying whole and in view.
    const QString longName = QString(106, u'n') + ".raw";
    Add({WriteLinrad(dir, longName, {.startUnix = 1700090000})});
    EXPECT_EQ(CutCells(list, true, 0), QStringList());
    // The name is wider than its column, so it has to be shortened; elision in the middle keeps
    // the end of the name, and the tooltip keeps the whole of it.
    EXPECT_GT(QFontMetrics(list->font()).horizontalAdvance(longName), list->columnWidth(0));
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(list->topLevelItem(2)->toolTip(0), longName);
    // A screenshot is saved only when the environment variable names a folder to save it in.
    if (!qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
        dialog->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/setup-long-name.png");
}

TEST_F(SetupDialog, RecordingListWidthsTheUserSetStayUntilTheDialogCloses)
{
    const QString a = WriteLinrad(dir, QString(106, u'a') + ".raw", {});
    Add({a});
    QTreeWidget* list = dialog->filesListbox();
    // The widths fitted for the first recording, compared against after a reopen.
    const QList<int> fitted{list->columnWidth(0), list->columnWidth(1), list->columnWidth(2)};
    DragColumnEdge(list, 2, -30);
    DragColumnEdge(list, 0, 50);
    // Column 0 gains 50, column 2 loses 30, and column 1, which was not dragged, keeps its fitted
    // width.
    const QList<int> set{fitted[0] + 50, fitted[1], fitted[2] - 30};
    // If a drag did not take effect, the checks that follow would prove nothing, so the test stops
    // here.
    ASSERT_EQ((QList<int>{list->columnWidth(0), list->columnWidth(1), list->columnWidth(2)}), set) << "a drag did not take";

    // Each step carries a name that is printed when one of its checks fails.
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"Add", [&] { Add({WriteLinrad(dir, "b.raw", {.startUnix = 1700003600})}); }},
        {"the automatic-rate box", [&] { dialog->CheckBoxAutoCalcSampleRate()->click(); }},
        {"Clear", [&] { dialog->clearFilesPushButton()->click(); }},
        {"Add after Clear", [&] { Add({a}); }},
    };
    // The two columns dragged keep their widths; the start column, left alone, still fits.
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(list->columnWidth(0), set[0]) << step.what;
        EXPECT_EQ(list->columnWidth(2), set[2]) << step.what;
        // Column 1 is still fitted after each step: none of its cells is reported as cut.
        EXPECT_EQ(CutCells(list, false, 0).filter("column 1"), QStringList()) << step.what;
    }

    // A dialog opened anew fits its columns again.
    Reopen();
    Add({a});
    list = dialog->filesListbox();
    // The dragged widths do not carry over to a new dialog; the same file fits to the first widths
    // again.
    EXPECT_EQ((QList<int>{list->columnWidth(0), list->columnWidth(1), list->columnWidth(2)}), fitted);
}

TEST_F(SetupDialog, FilesLeftOutOfTheListAreNamedInOneMessage)
{
    const QString a = WriteLinrad(dir, "a.raw", {});
    const QString b = WriteLinrad(dir, "b.raw", {.startUnix = 1700000100});
    Add({a});
    // A symbolic link and a hard link give the listed file two more names.
    ASSERT_TRUE(QFile::link(a, dir.Path("link.raw")));
    // POSIX link() returns 0 on success; encodeName gives the paths in the local file-name
    // encoding.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.Path("hard.raw")).constData()), 0);
    // The sub folder exists so that the "sub/.." paths resolve back into dir.
    QDir().mkpath(dir.Path("sub"));

    // The listed file by other spellings, files no reader takes (some of them silent ones) and
    // a file chosen twice, in the order the batch sorts them: an unread file takes the start
    // of the file chosen before it.
    const QString notAdded[][2] = {
        {dir.Path("link.raw"), "link.raw: already listed"},
        {dir.Path("hard.raw"), "hard.raw: already listed"},
        {dir.Path("sub") + "/./../a.raw", "a.raw: already listed"},
        {dir.Path("missing.raw"), "missing.raw: " + QDir::toNativeSeparators(dir.Path("missing.raw")) + " does not exist"},
        {dir.Write("noise.raw", QByteArray(5000, 'x')), "noise.raw: No RIFF Field"},
        {dir.Write("tiny.raw", QByteArray(100, 'x')), "tiny.raw: not a recording this program can read"},
        {dir.Write("SDRSharp_.wav", QByteArray(5000, '\0')), "SDRSharp_.wav: not a recording this program can read"},
        {dir.Path("sub") + "/../b.raw", "b.raw: already listed"},
    };
    // The batch starts with b, so the later "sub/../b.raw" is a second choice of a file already in
    // the batch.
    QStringList batch{b};
    // The message is one heading followed by one line per file left out, in the table's order.
    QString expected = "These files were not added to the list:";
    for (const auto& [path, line] : notAdded) {
        batch << path;
        expected += "\n" + line;
    }
    Add(batch);
    EXPECT_EQ(messages.texts, QStringList{expected});
    // Only a and b are listed, and only they are kept to be opened.
    EXPECT_EQ(Column(dialog->filesListbox(), 0), (QStringList{"a.raw", "b.raw"}));
    EXPECT_EQ(dialog->filesToOpen.size(), 2u);

    // Its folder mounted elsewhere: still the listed file.
    if (const ScopedMount bind = ScopedMount::Bind(dir.Path(""), dir.Path("bind")); bind.Mounted()) {
        messages.texts.clear();
        Add({dir.Path("bind/a.raw")});
        // For a single file the heading is singular.
        EXPECT_EQ(messages.texts, QStringList{"This file was not added to the list:\na.raw: already listed"});
        EXPECT_EQ(dialog->filesToOpen.size(), 2u);
    }

    // The files left out are never read again; nothing left out, nothing said.
    messages.texts.clear();
    // Ticking the automatic-rate box and adding c brings no message, so the files left out earlier
    // are not reported again.
    dialog->CheckBoxAutoCalcSampleRate()->click();
    Add({WriteLinrad(dir, "c.raw", {.startUnix = 1700000200})});
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(dialog->filesListbox()->topLevelItemCount(), 3);
    // tiny.raw, chosen again, is read again and reported again.
    Add({dir.Path("tiny.raw")});
    EXPECT_EQ(messages.texts, QStringList{"This file was not added to the list:\ntiny.raw: not a recording this program can read"});
}

TEST_F(SetupDialog, ChannelMixBlocksProcessAndTwoPairsEnableTheChannelChoice)
{
    const QString one = WriteLinrad(dir, "one.raw", {});
    // Two I/Q pairs; the name in the list gains a "(2 Ch)" suffix.
    const QString two = WriteLinrad(dir, "two.raw", {.pairs = 2});
    Add({two});
    EXPECT_EQ(dialog->filesListbox()->topLevelItem(0)->text(0), "two.raw (2 Ch)");
    EXPECT_TRUE(dialog->iqChannelNumberPopupMenu()->isEnabled());
    EXPECT_TRUE(dialog->LabelIqChannelNumber()->isEnabled());

    // Mixing one-pair and two-pair recordings shows the red mix note and disables Process; the
    // channel popup stays enabled.
    Add({one});
    EXPECT_EQ(dialog->LabelNotes()->text(), kMixNote);
    EXPECT_EQ(TextColour(dialog->LabelNotes()), QColor(255, 0, 0));
    EXPECT_FALSE(dialog->processPushButton()->isEnabled());
    EXPECT_TRUE(dialog->iqChannelNumberPopupMenu()->isEnabled());

    // Clear enables Process again and turns the note black.
    dialog->clearFilesPushButton()->click();
    EXPECT_TRUE(dialog->processPushButton()->isEnabled());
    EXPECT_EQ(TextColour(dialog->LabelNotes()), QColor(0, 0, 0));
    Add({one});
    EXPECT_FALSE(dialog->iqChannelNumberPopupMenu()->isEnabled());
    // With only a one-pair file listed, the popup is disabled and the two-channel flag is off.
    EXPECT_FALSE(dialog->someFiles2Channel);
}

TEST_F(SetupDialog, AutomaticSampleRateIsThePlainMeanOfTheRecordings)
{
    // A mean weighted by length would give (1000 x 60 + 2000 x 10) / 70, about 1143; the plain
    // mean of 1000 and 2000 is 1500.
    Add({WriteLinrad(dir, "slow.raw", {.rate = 1000, .seconds = 60}),
         WriteLinrad(dir, "fast.raw", {.startUnix = 1700000100, .rate = 2000, .seconds = 10})});
    // No estimate exists until the box is ticked.
    EXPECT_EQ(app->autoCalculatedSampleRate, 0);
    dialog->CheckBoxAutoCalcSampleRate()->click();
    EXPECT_TRUE(app->prefsAutoCalcSampleRate);
    EXPECT_EQ(app->autoCalculatedSampleRate, 1500);
    // Unticking the box clears the estimate back to 0.
    dialog->CheckBoxAutoCalcSampleRate()->click();
    EXPECT_EQ(app->autoCalculatedSampleRate, 0);

    // A new dialog starts without an estimate, even with the setting on.
    dialog->CheckBoxAutoCalcSampleRate()->click();
    Reopen();
    EXPECT_TRUE(dialog->CheckBoxAutoCalcSampleRate()->isChecked());
    // The reopened dialog has no files listed, so no estimate is made even though the box is
    // ticked.
    EXPECT_EQ(app->autoCalculatedSampleRate, 0);
}

TEST_F(SetupDialog, LargeRecordingsMarkTheLatestBatch)
{
    // huge is 2^32 bytes; limit is one byte less and does not set the flag.
    const QString huge = WriteLinrad(dir, "huge.raw", {.totalBytes = 4294967296});
    const QString limit = WriteLinrad(dir, "limit.raw", {.startUnix = 1700100000, .totalBytes = 4294967295});
    Add({limit});
    EXPECT_FALSE(dialog->largerThan2GB);
    Add({huge});
    EXPECT_TRUE(dialog->largerThan2GB);
    EXPECT_TRUE(dialog->LabelNotes()->text().endsWith(" Some data files are larger than 2GB."));
    EXPECT_EQ(TextColour(dialog->LabelNotes()), QColor(255, 0, 0));
    // A later batch of only small files clears the flag, so it describes the latest batch alone.
    Add({WriteLinrad(dir, "small.raw", {})});
    EXPECT_FALSE(dialog->largerThan2GB);
}

TEST_F(SetupDialog, NotesEstimateTheOutputSize)
{
    // One hour at 1 MHz over 500 to 1000 kHz, "1M", speed-up "1", 1024 values, 10 kHz grid.
    dialog->fftPopupMenu()->setCurrentIndex(4);
    // The recording fields are set directly and the note is rebuilt by hand.
    dialog->fRate = 1000000;
    dialog->fSeconds = 3600;
    dialog->fMin = 500;
    dialog->fMax = 1000;
    dialog->UpdateNotes();
    EXPECT_EQ(dialog->LabelNotes()->text(), "Estimated file size: 337 MB. The actual processed file must be under "
                                            "2000 MB or you will not be able to load/view it.");
    EXPECT_EQ(TextColour(dialog->LabelNotes()), QColor(0, 0, 0));

    // NDB counts 381 channels whatever the grids; a wide width turns the note red.
    dialog->ndbCheckBox()->setChecked(true);
    // Ticking the box rebuilds the note without a call; 48 channels become 381, so 337 MB grows to
    // about 2672 MB, which is past 2000 and turns the note red.
    EXPECT_TRUE(dialog->LabelNotes()->text().startsWith("Estimated file size: 2672 MB."));
    EXPECT_EQ(TextColour(dialog->LabelNotes()), QColor(255, 0, 0));
    // The two notes without an estimate keep the colour.
    dialog->displayWidthTextField()->setText("wide");
    EXPECT_EQ(dialog->LabelNotes()->text(), kNotPossibleNote);
    EXPECT_EQ(TextColour(dialog->LabelNotes()), QColor(255, 0, 0));
    dialog->displayWidthTextField()->setText("512.9");
    // "512.9" is read as 512, half of 1024, so 2672 MB halves to 1336 MB.
    EXPECT_TRUE(dialog->LabelNotes()->text().startsWith("Estimated file size: 1336 MB."));
    // A recording of no length or no width gives no figure, never an infinite one.
    dialog->fRate = std::numeric_limits<double>::infinity();
    dialog->UpdateNotes();
    EXPECT_EQ(dialog->LabelNotes()->text(), kNotPossibleNote);
}

TEST_F(SetupDialog, CustomTextAndTheWxList)
{
    // ", " leaves an empty field read as 0, and the non-ASCII character becomes a line end that
    // separates 540 from 550, which is also how the text is stored.
    dialog->customCarrierText("530, 540\xc2\xb0" "550");
    EXPECT_EQ(dialog->freqs, (std::vector<double>{530, 0, 540, 550}));
    EXPECT_EQ(messages.texts.last(), "Frequencies: 530 0 540 550 ");
    EXPECT_EQ(app->customCarrierString, "530, 540\n550");

    dialog->customChannelsCheckBox()->setChecked(true);
    // The custom box disables the 10 kHz box but leaves it ticked, and opens the custom window.
    EXPECT_FALSE(dialog->kHz10CheckBox()->isEnabled());
    EXPECT_TRUE(dialog->kHz10CheckBox()->isChecked());
    EXPECT_EQ(dialog->LabelNotes()->text(), kCustomChannelsNote);
    ASSERT_NE(CustomChannelsWindow::Existing(), nullptr);
    EXPECT_TRUE(CustomChannelsWindow::Existing()->isVisible());

    // WX unticks the other four boxes, enables both grids again and loads the seven WX
    // frequencies, 25 apart.
    dialog->CheckBoxNoaa()->click();
    for (QCheckBox* box : {dialog->kHz10CheckBox(), dialog->kHz9CheckBox(), dialog->ndbCheckBox(),
                           dialog->customChannelsCheckBox()})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(dialog->kHz10CheckBox()->isEnabled());
    EXPECT_TRUE(dialog->kHz9CheckBox()->isEnabled());
    EXPECT_EQ(dialog->LabelNotes()->text(), kNotPossibleNote);
    EXPECT_EQ(dialog->freqs, (std::vector<double>{162400, 162425, 162450, 162475, 162500, 162525, 162550}));
    EXPECT_EQ(messages.texts.last(), "Frequencies: 162400 162425 162450 162475 162500 162525 162550 ");
    EXPECT_EQ(app->customCarrierString, kWxChannels);
    // Unticking the custom box left its window open; unticking WX changes nothing.
    ASSERT_NE(CustomChannelsWindow::Existing(), nullptr);
    // Unticking WX shows no new message and keeps the seven frequencies.
    const qsizetype shown = messages.texts.size();
    dialog->CheckBoxNoaa()->click();
    EXPECT_EQ(messages.texts.size(), shown);
    EXPECT_EQ(dialog->freqs.size(), 7u);
    // The custom window is closed and deleted so that it does not carry into later tests.
    CustomChannelsWindow::Existing()->close();
    FlushDeletes();
}

TEST_F(SetupDialog, CustomChannelsWindowHandsItsTextToTheDialog)
{
    // No dialog exists while the window is used, so Set has to create one.
    CloseDialog();
    // The non-ASCII character in the stored text turns into a line end in the window.
    app->customCarrierString = QString::fromUtf8("530\u00e9540");

    CustomChannelsWindow* window = CustomChannelsWindow::Instance();
    window->show();
    // The title ends with a space.
    EXPECT_EQ(window->windowTitle(), "Custom Channels ");
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_EQ(window->TextArea1()->toPlainText(), "530\n540");
    EXPECT_EQ(window->PushButton1()->geometry(), QRect(260, 360, 80, 20));
    window->TextArea1()->setPlainText("1602 1611");
    EXPECT_EQ(CustomChannelsWindow::Instance(), window); // the text being edited stays

    // The Set button's receiver is the setup dialog's, installed when its custom box opens
    // the window; with no dialog open, Set makes a new one.
    CustomChannelsWindow::SetTextReceiver([](const QString& text) { OpenIqFilesWindow::Instance()->customCarrierText(text); });
    window->PushButton1()->click();
    FlushDeletes();
    // Set closes the window; after the deletions run, it no longer exists.
    EXPECT_EQ(CustomChannelsWindow::Existing(), nullptr);
    dialog = OpenIqFilesWindow::Existing();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog made by Set leaves its custom box unticked but takes the frequencies and stores
    // the text.
    EXPECT_FALSE(dialog->customChannelsCheckBox()->isChecked());
    EXPECT_EQ(dialog->freqs, (std::vector<double>{1602, 1611}));
    EXPECT_EQ(messages.texts.last(), "Frequencies: 1602 1611 ");
    EXPECT_EQ(app->customCarrierString, "1602 1611");
}

TEST_F(SetupDialog, OutputFileChoice)
{
    dialog->CheckBoxAutoSetOutputName()->setChecked(true);
    Add({WriteLinrad(dir, "rec.2021.raw", {})});
    QString suggested;
    QString answer;
    // The file chooser is replaced: the hook records the name it was offered and returns answer,
    // where an empty answer means the choice was cancelled.
    dialog->chooseOutputFile = [&](const QString& name) {
        suggested = name;
        return answer;
    };
    dialog->setOutputFilePushButton()->click(); // cancelled
    // With auto-set on, the suggestion is the recording's name up to its first dot, plus ".fft".
    EXPECT_EQ(suggested, "rec.fft");
    // A cancelled choice leaves no output file, and the label keeps "-".
    EXPECT_FALSE(dialog->outputFile.IsValid());
    EXPECT_EQ(dialog->outputFileLabel()->text(), "-");

    answer = dir.Path("night.fft");
    dialog->setOutputFilePushButton()->click();
    EXPECT_EQ(dialog->outputFile.Path(), dir.Path("night.fft"));
    // The label shows only the file name, not the folder.
    EXPECT_EQ(dialog->outputFileLabel()->text(), "night.fft");
    EXPECT_TRUE(messages.texts.isEmpty());

    // A name typed without an extension is written with ".fft", which Open FFT File lists.
    answer = dir.Path("dawn");
    dialog->setOutputFilePushButton()->click();
    EXPECT_EQ(dialog->outputFile.Path(), dir.Path("dawn.fft"));
    EXPECT_EQ(dialog->outputFileLabel()->text(), "dawn.fft");
    // night.fft is chosen again, so that it is the choice the refusals below must keep.
    answer = dir.Path("night");
    dialog->setOutputFilePushButton()->click();

    // The FFT file on show in the main window, in other letters: refused, the choice kept.
    MainWindow::Instance()->fVirtualFile = FileReference(dir.Path("Shown.fft"));
    // Both typed forms equal Shown.fft apart from letter case, the second once ".fft" is added, so
    // each is refused.
    for (const char* typed : {"SHOWN.FFT", "SHOWN"}) {
        answer = dir.Path(typed);
        dialog->setOutputFilePushButton()->click();
    }
    EXPECT_EQ(messages.texts, QStringList(2, "This file is already open, please select another filename"));
    EXPECT_EQ(dialog->outputFile.Path(), dir.Path("night.fft"));
    EXPECT_EQ(dialog->outputFileLabel()->text(), "night.fft");
    // The main window created by Instance() is deleted so that later tests start without it.
    delete MainWindow::Existing();
}
