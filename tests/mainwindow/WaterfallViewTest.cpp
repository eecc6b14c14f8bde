// The waterfall view in the main window: conversions per change, the read-out, the context
// menu and its CSV, copies, palettes and auto gains, on a small FFT file written here.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "mainwindow/CanvasWaterfall.h"
#include "mainwindow/CursorReadout.h"
#include "mainwindow/WaterfallTargets.h"
#include "tests/mainwindow/WaterfallFixtures.h"
#include "tests/support/AppTestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 200;        // values per line, 200 Hz wide: 1 Hz a value
constexpr int kTone = 150;         // the tone's value: +50 Hz
// Levels are stored in 1/128 dB: -16640 / 128 = -130 and -5120 / 128 = -40, and the gap value
// -32767 shows in the CSV as -32767 / 128 = -255.9921875.
constexpr int16_t kNoise = -16640; // -130 dB
constexpr int16_t kToneLevel = -5120; // -40 dB
constexpr int kGapLine = 3;
// The read-out and the CSV show this day's date as 2024-01-02, and each line k is timed 60 * k
// seconds later.
const uint32_t kStart = At(12, 0, 0);

class WaterfallView : public ::testing::Test {
protected:
    // Fixes every preference the assertions depend on: the C locale for number and date text, no
    // rotation, no time marks, and ';' as the CSV separator. The shared targets are emptied so
    // that a callback left by another test cannot fire.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        app = App::Instance();
        app->prefsRotateGraph = false;
        app->prefsTimestampInterval = 0;
        app->prefsGraphingBinsWidthHz = 4;
        app->prefsSeparatorGroup = ";";
        window = FreshMainWindow();
        window->resize(MainWindow::DefaultWidth, MainWindow::DefaultHeight);
        canvas = window->CanvasWaterfall();
        WaterfallTargets::Shared() = {};
    }
    void TearDown() override
    {
        // The targets are cleared again because the lambdas a test sets capture that test's locals
        // by reference, and those locals are gone once the test ends.
        WaterfallTargets::Shared() = {};
        QLocale::setDefault(QLocale::system());
    }

    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // 531 kHz with `lines` lines (one a minute), a tone at value 150 and a gap line; line
    // times for `times` lines; two overlapping recordings.
    void OpenFile(int lines = 12, int times = 10, uint32_t freqWidthHz = 200)
    {
        // The counter gives each call its own file name, so a test that opens several files never
        // writes over the file the window has open.
        const QString path = Path(QString("v%1.fft").arg(++files));
        auto volume = VirtualVolume::Create(path);
        ASSERT_TRUE(volume);
        // Recording a covers 12:00 to 12:05 and recording b covers 12:04 to 12:20, so the two
        // overlap from 12:04 to 12:05.
        IqFilesFile::Write(*volume, {{"/rec/a.wav", double(kStart), double(kStart + 300)},
                                     {"/rec/b.wav", double(kStart + 240), double(kStart + 1200)}});
        auto ts = TimestampFile::Create(*volume, freqWidthHz, kWidth);
        // Only the first `times` lines get a time. Any later lines have levels but no time.
        for (int k = 0; k < times; ++k)
            ts->WriteUInt32(kStart + uint32_t(60 * k));
        ts->Close();
        auto s = ChannelFile::Create(*volume, "00531.000");
        for (int k = 0; k < lines; ++k) {
            // The gap line is all -32767 and has no tone, so it shows as unknown level and paints
            // the palette's bottom colour.
            std::vector<int16_t> line(kWidth, k == kGapLine ? int16_t(-32767) : kNoise);
            if (k != kGapLine)
                line[kTone] = kToneLevel;
            ChannelFile::WriteLine(*s, uint64_t(k), kWidth, line.data());
        }
        s->Close();
        // The volume is flushed and released first so the window opens a complete, closed file.
        volume->Flush();
        volume.reset();
        window->OpenFftFile(FileReference(path));
        ASSERT_TRUE(window->displayFrequency);
        fftPath = path;
    }

    // Conversions counts rebuilds of the picture from levels, while grab() forces a paint.
    // Together they tell a real conversion apart from a plain redraw.
    uint64_t Conversions() const { return canvas->Picture().Conversions(); }
    void Paint() { canvas->grab(); }

    App* app = nullptr;
    MainWindow* window = nullptr;
    CanvasWaterfall* canvas = nullptr;
    QTemporaryDir dir;
    QString fftPath;
    int files = 0;
};

TEST_F(WaterfallView, ConvertsThePictureOncePerChangeNotPerRepaint)
{
    OpenFile();
    Paint();
    const uint64_t first = Conversions();
    // The first paint converts exactly once, and later paints and scrolling reuse that picture.
    EXPECT_EQ(first, 1u);
    Paint();
    window->ScrollBarVertical()->setValue(2); // scrolling draws, it does not convert
    Paint();
    EXPECT_EQ(Conversions(), first);

    // Each slider step costs exactly one conversion however often it is painted, so the count
    // after step n is first + n.
    for (int step = 1; step <= 5; ++step) { // a slider drag
        window->maxDbSlider()->setValue(window->maxDbSlider()->value() + 1);
        Paint();
        Paint();
        EXPECT_EQ(Conversions(), first + uint64_t(step));
    }
    window->TextFieldTraceWidth()->setText("4"); // no effect without "Max Only"
    Paint();
    EXPECT_EQ(Conversions(), first + 5);
    // Ticking "Max Only" converts once, and the width typed while it is on converts once more:
    // first + 5 + 2.
    window->CheckBoxMaxOnly()->click();
    Paint();
    window->TextFieldTraceWidth()->setText("5");
    Paint();
    EXPECT_EQ(Conversions(), first + 7);
}

TEST_F(WaterfallView, TraceWidthIsStoredAsTypedAndPaintedAtLeastOne)
{
    // The typed text is stored as a 64-bit integer, truncated ("2.9" gives 2 and empty gives 0).
    // The width used for painting is clamped to 1 .. INT32_MAX.
    const std::tuple<const char*, int64_t, int32_t> cases[] = {
        {"3", 3, 3}, {"2.9", 2, 2}, {"0", 0, 1}, {"-4", -4, 1}, {"", 0, 1}, {"99999999999", 99999999999, INT32_MAX}};
    for (const auto& [text, stored, painted] : cases) {
        window->TextFieldTraceWidth()->setText(text);
        EXPECT_EQ(app->prefsSingleTraceWidth, stored) << text;
        EXPECT_EQ(window->CurrentPictureLevels().traceWidth, painted) << text;
    }
}

TEST_F(WaterfallView, PaletteActionsRecolourTheWaterfallAndCancelDoesNothing)
{
    OpenFile();
    // Both sliders take 250 plus the level in dB (the max label reads -25 dB at 225). So the top
    // sits at the tone's -40 dB, and the tone gets the palette's top colour.
    window->maxDbSlider()->setValue(250 - 40);
    window->minDbSlider()->setValue(250 - 140);
    Paint();
    EXPECT_EQ(window->pic.pixel(kTone, 0), qRgb(255, 0, 0)); // the default palette's top
    const uint64_t before = Conversions();

    // An empty choice is a cancel: nothing is read and the picture is not converted again.
    window->chooseOpenFile = [] { return QString(); };
    window->_FileSetPalette_Action();
    Paint();
    EXPECT_EQ(Conversions(), before);

    const QString green = Path("green.pal");
    {
        QFile f(green);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Nine lines are written, which is the count the semicolon reader accepts. Every entry is
        // green, so tone and noise alike must paint green.
        for (int i = 0; i < 9; ++i)
            f.write("0;255;0\n");
    }
    window->chooseOpenFile = [&] { return green; };
    EXPECT_TRUE(window->_FileSetPalette_Action());
    Paint();
    EXPECT_EQ(window->pic.pixel(kTone, 0), qRgb(0, 255, 0));
    EXPECT_EQ(window->pic.pixel(0, 0), qRgb(0, 255, 0));

    {
        CollectedMessages messages;
        // The name does not end in .pal or .wfp, so the loader refuses it with a message and the
        // green palette stays in force.
        window->chooseOpenFile = [&] { return Path("colours.txt"); };
        window->_FileSetPalette_Action();
        EXPECT_EQ(messages.texts, QStringList{"Could not open palette file colours.txt"});
    }
    Paint();
    EXPECT_EQ(window->pic.pixel(kTone, 0), qRgb(0, 255, 0)); // repainted with the palette in force

    EXPECT_TRUE(window->_FileDefaultPalette_Action());
    Paint();
    EXPECT_EQ(window->pic.pixel(kTone, 0), qRgb(255, 0, 0));
    EXPECT_EQ(window->pic.pixel(0, kGapLine), qRgb(0, 0, 0));
    // There are three conversions in all: the green palette, the repaint after the refused file,
    // and the default palette. The cancel added none.
    EXPECT_EQ(Conversions(), before + 3);
}

TEST_F(WaterfallView, ReadOutShowsFrequencyTimeAndLevelUnderThePointer)
{
    OpenFile(12, 10);
    const int w = canvas->width();
    const QString date = QLocale().toString(QDate(2024, 1, 2), QLocale::ShortFormat);
    // The tone's column: value 150 of 200 is 50 Hz above the centre.
    const int column = (kTone * w + w - 1) / kWidth;
    window->UpdatePositionForLine(4, column);
    // The expected text is built from the same column-to-offset conversion the window uses,
    // rounded as the read-out rounds it.
    const RoundedOffset offset = RoundOffset(PointerOffsetHz(column, w, 200, false));
    EXPECT_EQ(window->positionLabel()->text(),
              ReadoutFrequencyText(offset, 531, u'.') + "    12:04:00    " + date + "    -40 dB");
    EXPECT_EQ(window->iqFileForCursor, "/rec/b.wav"); // both recordings hold 12:04, the later one wins

    // The gap line has a time but no valid level, so only the level part turns into "?".
    window->UpdatePositionForLine(kGapLine, column);
    EXPECT_TRUE(window->positionLabel()->text().endsWith("    ? dB"));
    window->UpdatePositionForLine(10, column); // a line without a time
    EXPECT_EQ(window->positionLabel()->text(), "");
    window->UpdatePositionForLine(1, column);
    // 12:01 lies only inside recording a.
    EXPECT_EQ(window->iqFileForCursor, "/rec/a.wav");
    window->CanvasWaterfall_MouseExit();
    EXPECT_EQ(window->positionLabel()->text(), "");
    EXPECT_EQ(window->iqFileForCursor, "");
}

TEST_F(WaterfallView, ReadOutOfAChannelShorterThanItsLineTimesShowsNoLevel)
{
    OpenFile(6, 10);
    window->UpdatePositionForLine(8, 10);
    EXPECT_TRUE(window->positionLabel()->text().contains("12:08:00"));
    EXPECT_TRUE(window->positionLabel()->text().endsWith("    ? dB"));
}

TEST_F(WaterfallView, ContextMenuOffersNothingBeforeAChannelIsShown)
{
    QMenu menu;
    // Building the menu succeeds even though no channel is shown; it just adds no entries.
    EXPECT_TRUE(window->CanvasWaterfall_ConstructContextualMenu(&menu, 10, 10));
    EXPECT_TRUE(menu.isEmpty());
}

TEST_F(WaterfallView, ContextMenuSendsTheFrequencyToTheAttachedWindows)
{
    OpenFile();
    QMenu menu;
    // The 200 Hz span is centred on 531 kHz, so three quarters of the width is +50 Hz, which is
    // 531.05 kHz.
    const int x = canvas->width() / 2 + canvas->width() / 4; // +50 Hz
    ASSERT_TRUE(window->CanvasWaterfall_ConstructContextualMenu(&menu, x, 1));
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Add CSV Frequency", "Graph As Signal", "Graph As Noise", "Save As CSV", "/rec/a.wav"}));
    const QList<QAction*> items = menu.actions();

    // With nothing attached the entries do nothing.
    EXPECT_TRUE(window->CanvasWaterfall_ContextualMenuAction(items[0]));

    std::vector<double> added, signal;
    WaterfallGraphData graph;
    WaterfallTargets::Shared().AddFrequency = [&](double kHz) { added.push_back(kHz); };
    WaterfallTargets::Shared().GraphInit = [&](const WaterfallGraphData& d) { graph = d; };
    WaterfallTargets::Shared().GraphSetSignal = [&](double kHz) { signal.push_back(kHz); };
    EXPECT_TRUE(window->CanvasWaterfall_ContextualMenuAction(items[0]));
    // "Graph As Signal" hands the shown channel to GraphInit and then sends the pointer's
    // frequency to GraphSetSignal.
    EXPECT_TRUE(window->CanvasWaterfall_ContextualMenuAction(items[1]));
    EXPECT_TRUE(window->CanvasWaterfall_ContextualMenuAction(items[4])); // the path only shows
    const double expected = PointerFrequencyKHz(RoundOffset(PointerOffsetHz(x, canvas->width(), 200, false)), 531);
    EXPECT_EQ(added, std::vector<double>{expected});
    EXPECT_EQ(signal, std::vector<double>{expected});
    EXPECT_NEAR(expected, 531.05, 0.0002);
    EXPECT_EQ(graph.displayWidth, kWidth);
    EXPECT_EQ(graph.freqWidthHz, 200);
    EXPECT_EQ(graph.lines, 12);
    EXPECT_EQ(graph.centreKHz, 531);
    EXPECT_EQ(graph.timestampsLength, 10);
    // The graph gets the shown channel's own level buffer and geometry: 200 values over 200 Hz, 12
    // lines and 10 times.
    EXPECT_TRUE(graph.levels.SameAs(window->displayFrequency->dbBuf));
}

TEST_F(WaterfallView, SaveAsCsvWritesOneRowPerShownLine)
{
    OpenFile(12, 10);
    QMenu menu;
    // This is the tone's column, worked out as in the read-out test, so each line's row carries
    // the tone's level.
    const int x = (kTone * canvas->width() + canvas->width() - 1) / kWidth;
    ASSERT_TRUE(window->CanvasWaterfall_ConstructContextualMenu(&menu, x, 0));
    QAction* save = menu.actions()[3];

    // A cancelled save dialog writes no file.
    window->chooseSaveFile = [](const QString&, const QString&) { return QString(); };
    window->CanvasWaterfall_ContextualMenuAction(save);
    EXPECT_FALSE(QFile::exists(Path("Untitled.csv")));

    QString prompt, suggested;
    window->chooseSaveFile = [&](const QString& p, const QString& s) {
        prompt = p, suggested = s;
        return Path("one.csv");
    };
    window->CanvasWaterfall_ContextualMenuAction(save);
    EXPECT_EQ(prompt, "Save CSV File");
    EXPECT_EQ(suggested, "Untitled.csv");
    QFile f(Path("one.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().split('\n');
    ASSERT_EQ(rows.size(), 13); // 12 rows and the empty text after the last line end
    // Each row holds the line's date and time, the separator set in SetUp, and the level at the
    // pointer's column: -5120 / 128 = -40.
    EXPECT_EQ(rows[0], "2024-01-02 12:00:00;-40");
    EXPECT_EQ(rows[kGapLine], "2024-01-02 12:03:00;-255.9921875");
    EXPECT_EQ(rows[11], ";-40"); // more lines than line times
}

TEST_F(WaterfallView, FilesAreNeverWrittenOverTheOpenFftFile)
{
    OpenFile();
    const QByteArray before = [&] {
        QFile f(fftPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Both save routes are offered the open FFT file's own path. Each refuses it with one message,
    // and the file's bytes stay unchanged.
    window->chooseSaveFile = [&](const QString&, const QString&) { return fftPath; };
    CollectedMessages messages;
    window->_FileSaveWaterfallImage_Action();
    QMenu menu;
    window->CanvasWaterfall_ConstructContextualMenu(&menu, 5, 5);
    // Entry 3 is "Save As CSV", in the menu order checked above.
    window->CanvasWaterfall_ContextualMenuAction(menu.actions()[3]);
    EXPECT_EQ(messages.texts.size(), 2);
    QFile f(fftPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(WaterfallView, CopyAndSaveTheWholePicture)
{
    OpenFile();
    window->maxDbSlider()->setValue(250 - 40);
    window->minDbSlider()->setValue(250 - 140);
    window->ScrollBarVertical()->setValue(5);

    window->_EditCopyWaterfallImage_Action();
    QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(kWidth, 22));
    EXPECT_EQ(copied.pixel(kTone, 0), qRgb(255, 0, 0)); // from the first line, not the scrolled one

    window->chooseSaveFile = [&](const QString&, const QString&) { return Path("w.png"); };
    window->_FileSaveWaterfallImage_Action();
    const QImage saved(Path("w.png"));
    ASSERT_EQ(saved.size(), QSize(kWidth, 22));
    EXPECT_EQ(saved.pixel(kTone, 1), qRgb(255, 0, 0));
    EXPECT_EQ(saved.pixel(0, 21), qRgb(0, 0, 0)); // the rows below the last line are filled

    app->prefsRotateGraph = true;
    window->_EditCopyWaterfallImage_Action();
    copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(22, kWidth));
    EXPECT_EQ(copied.pixel(0, kWidth - 1 - kTone), qRgb(255, 0, 0));
    window->chooseSaveFile = [&](const QString&, const QString&) { return Path("r.png"); };
    window->_FileSaveWaterfallImage_Action();
    EXPECT_EQ(QImage(Path("r.png")).size(), QSize(kWidth, 22)); // saved unrotated
    app->prefsRotateGraph = false;

    CollectedMessages messages;
    window->chooseSaveFile = [&](const QString&, const QString&) { return Path("no/folder/w.png"); };
    window->_FileSaveWaterfallImage_Action();
    // The message names only the file, followed by the system's error text.
    EXPECT_EQ(messages.texts, QStringList{"Could not write w.png: No such file or directory"});
}

TEST_F(WaterfallView, AutoGainsAndTheirLimits)
{
    OpenFile();
    // The top gain lands 15 dB above the tone: slider 225 is -40 + 15 = -25 dB.
    EXPECT_TRUE(window->_EditAutoSetGains_Action());
    EXPECT_EQ(window->maxDbSlider()->value(), -40 + 265);
    EXPECT_EQ(window->minDbSlider()->value(), -130 + 260); // the gap line does not count
    EXPECT_EQ(window->maxDbLabel()->text(), "-25 dB");
    EXPECT_EQ(app->prefsMinDbSlider, 130);
}

TEST_F(WaterfallView, ARunsGeometryNeverWidensTheShownChannel)
{
    OpenFile();
    Paint();
    // A run has started: the thread object now carries the run's geometry.
    auto runLike = std::make_shared<ReadDataThread>();
    // The thread object is given a 20000-value, 5000 Hz geometry, as a started run would carry.
    // The shown channel, the gains and the read-out must still come from the file's 200 values
    // over 200 Hz.
    runLike->displayWidth = 20000;
    runLike->DisplayFreqWidth = 5000;
    window->theReadDataThread = runLike;
    const auto shown = window->Shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->levels.Width(), kWidth);
    EXPECT_EQ(shown->freqWidthHz, 200);
    window->CalcMinMaxDb();
    // This is the same top as the auto gains give for this file, so the levels of the run's wider
    // geometry played no part.
    EXPECT_EQ(window->maxDbSlider()->value(), 225);
    window->UpdatePositionForLine(0, 0);
    // Column 0 is half the 200 Hz span below the centre: 531 kHz - 0.1 kHz = 530.900 kHz.
    EXPECT_TRUE(window->positionLabel()->text().startsWith("530.900.0"));
}

TEST_F(WaterfallView, EachFileOfTheSameSizeBringsItsOwnFrequencyWidth)
{
    // Going from file to file with the same lines and values per line: each file's levels
    // tend to land where the previous file's were.
    for (const uint32_t widthHz : {200u, 200u, 400u, 200u}) {
        OpenFile(1000, 10, widthHz);
        Paint();
        const auto shown = window->Shown();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->freqWidthHz, widthHz);
    }
    window->UpdatePositionForLine(0, 0);
    EXPECT_TRUE(window->positionLabel()->text().startsWith("530.900.0"));
}

TEST_F(WaterfallView, WheelMovesTheTimeScrollBarOfTheOrientation)
{
    OpenFile(2000, 10);
    // The fourth argument moves the time scroll bar, which is the vertical bar while the waterfall
    // is unrotated.
    window->CanvasWaterfall_MouseWheel(0, 0, 7, 3);
    EXPECT_EQ(window->ScrollBarVertical()->value(), 3);
    window->_EditRotateWaterfall_Action();
    // Once rotated, time runs across, so the same argument now moves the horizontal bar and leaves
    // the vertical one at 3.
    window->CanvasWaterfall_MouseWheel(0, 0, 0, 4);
    EXPECT_EQ(window->ScrollBarHorizontal()->value(), 4);
    EXPECT_EQ(window->ScrollBarVertical()->value(), 3);
    window->_EditRotateWaterfall_Action();
    EXPECT_FALSE(app->prefsRotateGraph);
}

TEST_F(WaterfallView, RotatedDayLongFileKeepsEveryMarkAndLabelsApart)
{
    // A day of lines a minute apart: a 5-minute mark every 5 columns, far closer than a label.
    const auto restore = qScopeGuard([this, before = app->prefsTimestampColor] {
        app->prefsTimestampColor = before;
        app->prefsRotateGraph = false;
    });
    app->prefsRotateGraph = true;
    app->prefsTimestampColor = QColor(255, 255, 255);
    window->SetRotation();
    window->resize(1366, 740);
    OpenFile(1440, 1440);
    window->PopupMenuTimestampInterval()->setCurrentText(QStringLiteral("5 min"));
    window->ScrollBarHorizontal()->setValue(300);
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A screenshot is saved only when this environment variable names a folder; otherwise nothing
    // is written.
    if (!qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
        window->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/waterfall-rotated-day.png");

    // Lines 300 on are shown: the marks at 305, 310, ... each keep their line below the labels.
    const QRgb white = qRgb(255, 255, 255);
    // After scrolling 300 lines, 1440 - 300 = 1140 lines remain, so marks are checked every fifth
    // column up to whichever ends first, the canvas or the lines. Row 60 lies below the labels.
    for (int x = 5; x < std::min(shown.width(), 1440 - 300); x += 5)
        ASSERT_EQ(shown.pixel(x, 60), white) << "no mark at column " << x;
    // The labels above them stand apart: runs of label ink, the blanks between one label's
    // characters aside, are each no wider than one label.
    const double labelWidth = RotatedLabelWidth();
    const std::vector<std::pair<int, int>> runs = LabelRuns(shown, [&](QRgb c) { return c == white; });
    // At least one run of label ink is required per two label widths, so labels cannot pass by
    // being dropped.
    ASSERT_GE(runs.size(), size_t(shown.width() / (2 * labelWidth)));
    for (const auto& [left, right] : runs)
        EXPECT_LE(right - left + 1, labelWidth + 2) << "labels run together from column " << left;
}

} // namespace
