// The graph window: its layout, what opening, init, SetSignal, SetNoise and Update leave in
// its fields and chart, the waterfall's hand-off, and the menu items while it is in front.
#include "GraphFixtures.h"
#include "MainWindowTestSupport.h"
#include "app/MainMenuBar.h"
#include "mainwindow/CanvasWaterfall.h"
#include "mainwindow/WaterfallTargets.h"
#include "tests/support/AppTestEnvironment.h"
#include "tools/GraphCanvas.h"
#include "tools/GraphChart.h"
#include "tools/GraphTargets.h"
#include "tools/WindowGraph.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 200;              // values per line, 200 Hz: 1 Hz a value
constexpr int kTone = 150;               // +50 Hz
constexpr int16_t kNoise = -16640;       // -130 dB
constexpr int16_t kToneLevel = -5120;    // -40 dB
constexpr uint32_t kStart = 1711843200;  // 2024-03-31 00:00:00 UTC

// Each test gets its own temporary directory for the .fft files it writes, and SetUp and TearDown
// reset the shared preference, targets, locale and windows so nothing passes from one test to the
// next.
class GraphWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C locale keeps a point in texts such as "1000.2565" and "6.5000", whatever the
        // machine's locale is.
        QLocale::setDefault(QLocale::c());
        // At 1 Hz a value this 4 Hz width gives the "bins -2 to 2" label the later tests expect;
        // tests that need another width set their own.
        App::Instance()->prefsGraphingBinsWidthHz = 4;
        WaterfallTargets::Shared() = {};
        RegisterGraphTargets();
        // A graph window left from an earlier test would carry its fields and levels into this
        // one.
        delete WindowGraph::Existing();
    }
    void TearDown() override
    {
        delete WindowGraph::Existing();
        delete MainWindow::Existing();
        WaterfallTargets::Shared() = {};
        QLocale::setDefault(QLocale::system());
    }

    // 531 kHz, a tone at value 150 on every line but the gap line 3, one line a minute.
    MainWindow* OpenWaterfall(int64_t lines = 12)
    {
        // The counter gives each call in a test a new name, g1.fft, g2.fft and so on, so a second
        // waterfall never overwrites the first.
        const QString path = QDir(dir.path()).filePath(QString("g%1.fft").arg(++files));
        std::vector<uint32_t> times;
        for (int64_t k = 0; k < lines; ++k)
            times.push_back(kStart + uint32_t(60 * k));
        const auto level = [](int64_t line, int64_t j) {
            // Levels are in 1/128 dB: -5120/128 = -40 dB for the tone, -16640/128 = -130 dB
            // elsewhere, and the gap line's -32767 reads back as -255.9921875 dB.
            return line == 3 ? int16_t(-32767) : j == kTone ? kToneLevel : kNoise;
        };
        EXPECT_TRUE(WriteGraphFft(path, 200, kWidth, times, {{"00531.000", lines, level}}));
        MainWindow* window = FreshMainWindow();
        window->OpenFftFile(FileReference(path));
        // Opening only counts as done when a channel is on show.
        EXPECT_TRUE(window->displayFrequency);
        return window;
    }
    // The column of the canvas over value j.
    static int Column(MainWindow* window, int j)
    {
        const int width = window->CanvasWaterfall()->width();
        // On a 400-pixel canvas, value 150 gives (150*400 + 399)/200 = 301, the second of the two
        // columns, 300 and 301, that the value covers.
        return int((int64_t(j) * width + width - 1) / kWidth);
    }
    // The text SetSignal and SetNoise write for the frequency under that column.
    static QString TextAt(MainWindow* window, int j)
    {
        return WindowGraphState::FrequencyText(window->FrequencyUnderPointer(Column(window, j)));
    }
    // Chooses a waterfall context-menu entry at the column of value j.
    static void Choose(MainWindow* window, const QString& entry, int j)
    {
        const int x = Column(window, j);
        QMenu menu;
        // An ASSERT here ends only this helper; an entry is matched by its whole text, and a text
        // not in the menu chooses nothing.
        ASSERT_TRUE(window->CanvasWaterfall_ConstructContextualMenu(&menu, x, 0));
        for (QAction* item : menu.actions())
            if (item->text() == entry)
                window->CanvasWaterfall_ContextualMenuAction(item);
    }
    // Pixels of this colour inside the plot area.
    static int CountInPlotArea(const QImage& chart, QRgb colour)
    {
        int n = 0;
        // The plot area is the chart less 60 pixels at each side, 30 at the top and 50 at the
        // bottom; only the low 24 bits are compared, so alpha never matters.
        for (int y = 30; y < chart.height() - 50; ++y)
            for (int x = 60; x < chart.width() - 60; ++x)
                n += (chart.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }

    // QTemporaryDir removes the written files when the fixture goes.
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(GraphWindow, LayoutAtItsSizeAndWhenResized)
{
    // Six decimals, which the width field must round to four, 2.1235.
    App::Instance()->prefsGraphingBinsWidthHz = 2.123456;
    WindowGraph* g = WindowGraph::Instance();
    EXPECT_EQ(g->ContentArea()->size(), QSize(1002, 600));
    EXPECT_EQ(g->windowTitle(), "Untitled");
    EXPECT_EQ(g->menuBar()->actions().size(), 4);
    const struct {
        QWidget* control;
        const char* name;
        QRect bounds;
        QString text;
    } controls[] = {
        {g->Label1(), "Label1", {20, 20, 112, 20}, "Graph Frequency:"},
        {g->TextFieldGraphFreq(), "TextFieldGraphFreq", {136, 19, 100, 22}, ""},
        {g->TextFieldGraphWidth(), "TextFieldGraphWidth", {713, 19, 73, 23}, "2.1235"},
        {g->LabelGraphFreq(), "LabelGraphFreq", {248, 20, 99, 20}, "kHz"},
        {g->Label3(), "Label3", {663, 19, 46, 22}, "Width:"},
        {g->LabelWidth(), "LabelWidth", {798, 19, 125, 22}, "Hz"},
        {g->PushButtonUpdate(), "PushButtonUpdate", {902, 20, 80, 20}, "Update"},
        {g->Canvas1(), "Canvas1", {20, 53, 962, 527}, ""},
        {g->TextFieldNoiseFreq(), "TextFieldNoiseFreq", {409, 19, 100, 22}, ""},
        {g->LabelNoiseFreq(), "LabelNoiseFreq", {521, 19, 130, 20}, "kHz"},
        {g->Label4(), "Label4", {359, 19, 47, 20}, "Noise:"},
    };
    // Each control's name, place and starting text are checked; buttons must also not act as the
    // default button on Return.
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->objectName(), c.name);
        EXPECT_EQ(c.control->geometry(), c.bounds) << c.name;
        if (auto* label = qobject_cast<QLabel*>(c.control)) {
            EXPECT_EQ(label->text(), c.text);
        }
        if (auto* field = qobject_cast<QLineEdit*>(c.control)) {
            EXPECT_EQ(field->text(), c.text) << c.name;
        }
        if (auto* button = qobject_cast<QPushButton*>(c.control)) {
            EXPECT_EQ(button->text(), c.text);
            EXPECT_FALSE(button->autoDefault() || button->isDefault());
        }
    }
    // Opening wrote the setting with four decimals, and the field's handler stored it back.
    EXPECT_EQ(App::Instance()->prefsGraphingBinsWidthHz, 2.1235);

    // Tab follows the tab indices; the canvas never takes the focus.
    QStringList order;
    QWidget* w = g->TextFieldGraphFreq();
    // Walks the focus chain from the signal field, passing over widgets without Tab focus such as
    // the labels, and records the next four that have it.
    for (int i = 0; i < 4; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    EXPECT_EQ(order, QStringList({"TextFieldGraphFreq", "TextFieldGraphWidth", "PushButtonUpdate", "TextFieldNoiseFreq"}));
    EXPECT_EQ(g->Canvas1()->focusPolicy(), Qt::NoFocus);

    // The menu bar's height is added so the content area comes out at exactly 1202 x 800, 200
    // pixels larger each way.
    g->resize(1202, 800 + g->menuBar()->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(g->ContentArea()->size(), QSize(1202, 800));
    // The canvas keeps its top-left corner and grows by the same 200 pixels each way, while the
    // Update button stays where it was.
    EXPECT_EQ(g->Canvas1()->geometry(), QRect(20, 53, 1162, 727));
    EXPECT_EQ(g->PushButtonUpdate()->geometry(), QRect(902, 20, 80, 20));
}

TEST_F(GraphWindow, TheTopRowShowsEveryLabelWholeInItsOrder)
{
    WindowGraph* g = WindowGraph::Instance();
    // In the order on screen, with their places at the first size.
    const std::vector<std::pair<QWidget*, QRect>> row = {
        {g->Label1(), {20, 20, 112, 20}},           {g->TextFieldGraphFreq(), {136, 19, 100, 22}},
        {g->LabelGraphFreq(), {248, 20, 99, 20}},   {g->Label4(), {359, 19, 47, 20}},
        {g->TextFieldNoiseFreq(), {409, 19, 100, 22}}, {g->LabelNoiseFreq(), {521, 19, 130, 20}},
        {g->Label3(), {663, 19, 46, 22}},           {g->TextFieldGraphWidth(), {713, 19, 73, 23}},
        {g->LabelWidth(), {798, 19, 125, 22}},      {g->PushButtonUpdate(), {902, 20, 80, 20}}};
    // With 1024 values over 200 Hz a value is 0.1953125 Hz, so 4 Hz spans 20.48 values, bins -10
    // to 10; at 1 Hz a value, 1000.2565 kHz is 256.5 values above bin 512, shown as 768.
    const struct {
        double displayWidth, freqWidthHz, centreKHz;
        const char *signal, *noise, *width;
        const char *signalLabel, *widthLabel;
        bool onScreen;  // the whole row inside the window at its first size
    } cases[] = {
        {1024, 200, 1000, "1000", "1000", "4", "kHz, center bin = 512", "Hz, bins -10 to 10", true},
        {1024, 1024, 1000, "1000.2565", "999.9", "4", "kHz, center bin = 768", "Hz, bins -2 to 2", true},
        {20000, 20000, 10000, "10005", "9999", "400", "kHz, center bin = 15000", "Hz, bins -200 to 200", false},
        {1024, 200, 1000, "99999999999999999999999", "", "-99999999999", "kHz, center bin = 9223372036854775807",
         "Hz, bins 255999999997 to -255999999997", false},
    };
    // In the third case a value is 1 Hz, so 10005 kHz lies 5000 values above the centre bin 10000,
    // bin 15000; the fourth case's huge texts push the row past the window's edge.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signalLabel);
        // Empty timestamp and level blocks: only the labels and the row's layout are under test
        // here.
        g->init(c.displayWidth, c.freqWidthHz, 0, c.centreKHz, SharedMemoryBlock(), 0, SharedMemoryBlock());
        // Each setText runs the field's handler at once, relabelling and moving the row with no
        // Update.
        g->TextFieldGraphWidth()->setText(c.width);
        g->TextFieldGraphFreq()->setText(c.signal);
        g->TextFieldNoiseFreq()->setText(c.noise);
        EXPECT_EQ(g->LabelGraphFreq()->text(), c.signalLabel);
        EXPECT_EQ(g->LabelWidth()->text(), c.widthLabel);
        int textEnd = 0;
        for (const auto& [control, first] : row) {
            SCOPED_TRACE(control->objectName().toStdString());
            const QRect at = control->geometry();
            // Each label's text fits its width in the font in use; the row keeps its order and
            // its height, and no text runs under the control after it.
            if (const auto* label = qobject_cast<QLabel*>(control)) {
                EXPECT_GE(at.width(), label->sizeHint().width());
            }
            EXPECT_EQ(at.top(), first.top());
            EXPECT_EQ(at.height(), first.height());
            EXPECT_GE(at.left(), first.left());
            // Strictly greater, so a control never starts on the pixel where the text before it
            // ends.
            EXPECT_GT(at.left(), textEnd);
            // For a label only its text's width counts, since its box may be wider than its text;
            // other controls count their whole box.
            textEnd = at.left() + (qobject_cast<QLabel*>(control) ? control->sizeHint().width() : at.width());
            // Only the first two cases must keep the row inside the window; the longer texts of
            // the others may push it past the right edge.
            if (c.onScreen) {
                EXPECT_LE(at.right(), g->ContentArea()->width() - 1);
            }
        }
    }
    // Short texts again: every control is back at its place.
    g->TextFieldGraphFreq()->setText("");
    g->TextFieldNoiseFreq()->setText("");
    // A short width text; after this every control in the row must be back at its first bounds.
    g->TextFieldGraphWidth()->setText("0");
    for (const auto& [control, first] : row)
        EXPECT_EQ(control->geometry(), first) << control->objectName().toStdString();
    // A resize keeps the row where the texts put it.
    g->TextFieldGraphFreq()->setText("1000");
    // Taken after "1000" has relabelled and moved the row.
    const QRect moved = g->PushButtonUpdate()->geometry();
    g->resize(1202, 800 + g->menuBar()->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(g->PushButtonUpdate()->geometry(), moved);
}

TEST_F(GraphWindow, GraphAsSignalThenNoiseFromTheWaterfall)
{
    MainWindow* window = OpenWaterfall();
    Choose(window, "Graph As Signal", kTone);
    WindowGraph* g = WindowGraph::Existing();
    ASSERT_TRUE(g);
    // The title follows the file: 200 Hz over 200 values gives +/-100 Hz and 1.000 Hz/Bin, and its
    // 12 lines give 12 readings.
    EXPECT_EQ(g->windowTitle(), "531 kHz, +/-100 Hz, 1.000 Hz/Bin, 12 readings");
    EXPECT_EQ(g->TextFieldGraphFreq()->text(), TextAt(window, kTone));
    EXPECT_EQ(g->LabelGraphFreq()->text(), "kHz, center bin = " + QString::number(g->State().centerBin));
    // Within one bin, since the value is worked back from a canvas column's frequency text.
    EXPECT_NEAR(g->State().centerBin, kTone, 1);
    EXPECT_EQ(g->LabelWidth()->text(), "Hz, bins -2 to 2");
    EXPECT_EQ(g->TextFieldNoiseFreq()->text(), "");
    // s refers into the window's state, so the checks after each later Choose or Update see the
    // new values.
    const WindowGraphState& s = g->State();
    std::vector<double> tone(12, -40);
    tone[3] = -255.9921875; // the gap line
    EXPECT_EQ(s.graphdB, tone);
    EXPECT_TRUE(s.noisedB.empty());
    ASSERT_EQ(g->graphPic().size(), QSize(962, 527));
    // The signal series is drawn in 0xFF9933 and the noise series in 0x3399FF; with the noise
    // field empty no blue may appear.
    EXPECT_GT(CountInPlotArea(g->graphPic(), 0xFF9933), 12);
    EXPECT_EQ(CountInPlotArea(g->graphPic(), 0x3399FF), 0);
    // The graph holds the shown channel's levels, not a copy.
    EXPECT_TRUE(s.dbBuf.SameAs(window->displayFrequency->dbBuf));

    // A second entry reuses the open window, keeps its signal field and levels, and adds the noise
    // series.
    Choose(window, "Graph As Noise", 40);
    EXPECT_EQ(WindowGraph::Existing(), g);
    EXPECT_EQ(g->TextFieldGraphFreq()->text(), TextAt(window, kTone));
    EXPECT_EQ(g->TextFieldNoiseFreq()->text(), TextAt(window, 40));
    EXPECT_NEAR(g->State().noiseCenterBin, 40, 1);
    EXPECT_EQ(s.graphdB, tone);
    std::vector<double> noise(12, -130);
    noise[3] = -255.9921875;
    EXPECT_EQ(s.noisedB, noise);
    EXPECT_GT(CountInPlotArea(g->graphPic(), 0x3399FF), 12);

    // Noise alone: only the blue series.
    g->TextFieldGraphFreq()->setText("");
    // Update with an empty signal field clears graphdB and leaves only the noise series on the
    // chart.
    g->PushButtonUpdate()->click();
    EXPECT_TRUE(s.graphdB.empty());
    EXPECT_EQ(CountInPlotArea(g->graphPic(), 0xFF9933), 0);
    EXPECT_GT(CountInPlotArea(g->graphPic(), 0x3399FF), 12);
}

TEST_F(GraphWindow, FieldsFollowAtOnceTheChartOnlyOnUpdate)
{
    MainWindow* window = OpenWaterfall();
    Choose(window, "Graph As Signal", kTone);
    WindowGraph* g = WindowGraph::Existing();
    const QImage before = g->graphPic();
    g->TextFieldGraphWidth()->setText("400"); // wide enough to reach the tone from anywhere
    // The width field's handler writes the preference as soon as its text changes.
    EXPECT_EQ(App::Instance()->prefsGraphingBinsWidthHz, 400);
    EXPECT_EQ(g->LabelWidth()->text(), "Hz, bins -200 to 200");
    g->TextFieldGraphFreq()->setText("531");
    // 531 kHz is the file's centre, the middle of the 200 values.
    EXPECT_EQ(g->LabelGraphFreq()->text(), "kHz, center bin = 100");
    // Neither the chart nor the levels change until Update; the gap line still holds its
    // -255.9921875 dB.
    EXPECT_EQ(g->graphPic(), before);
    EXPECT_EQ(g->State().graphdB[3], -255.9921875);

    // A resize leaves the chart as it was; Update redraws it at the canvas's new size.
    g->resize(1202, 800 + g->menuBar()->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(g->graphPic(), before);
    // Update draws at the canvas's current 1162 x 727 and works the levels out again with the 400
    // Hz width.
    g->PushButtonUpdate()->click();
    EXPECT_EQ(g->graphPic().size(), QSize(1162, 727));
    EXPECT_EQ(g->State().graphdB[3], -40); // the gap line now reaches the tone of line 2 or 4

    // A canvas too small for the chart's margins, or with no pixels at all, never fails.
    for (const QSize content : {QSize(150, 120), QSize(64, 64)}) {
        const QImage last = g->graphPic();
        g->resize(content.width(), content.height() + g->menuBar()->height());
        QCoreApplication::processEvents();
        g->PushButtonUpdate()->click();
        // grab forces a paint, so drawing the canvas at this size is exercised as well.
        g->Canvas1()->grab();
        const QSize canvas = g->Canvas1()->size();
        if (canvas.isEmpty())
            EXPECT_EQ(g->graphPic(), last); // nothing to draw at: the last chart stays
        else
            EXPECT_EQ(g->graphPic().size(), canvas);
    }
}

TEST_F(GraphWindow, SetSignalWorksTheBinOutAgainForTheSameText)
{
    MainWindow* window = OpenWaterfall();
    WindowGraph* g = WindowGraph::Instance();
    // Here init is called by hand with the waterfall's graph data, not through the context menu.
    const auto data = window->GraphData();
    ASSERT_TRUE(data);
    g->init(data->displayWidth, data->freqWidthHz, data->lines, data->centreKHz, data->timestamps,
            data->timestampsLength, data->levels);
    g->SetSignal(531.0505);
    // 531.0505 kHz is 50.5 Hz above the 531 kHz centre; at 1 Hz a value from bin 100 that is
    // 150.5, kept as 150.
    EXPECT_EQ(g->State().centerBin, 150);
    // The same channel at half the width per value: the field's text stays, the bin moves.
    g->init(data->displayWidth, data->freqWidthHz / 2, data->lines, data->centreKHz, data->timestamps,
            data->timestampsLength, data->levels);
    g->SetSignal(531.0505);
    // At 0.5 Hz a value the same 50.5 Hz is 101 values, so 100 + 101 = 201.
    EXPECT_EQ(g->State().centerBin, 201);
    EXPECT_EQ(g->LabelGraphFreq()->text(), "kHz, center bin = 201");
}

TEST_F(GraphWindow, ClosingForgetsTheFieldsButNotTheWidth)
{
    MainWindow* window = OpenWaterfall();
    Choose(window, "Graph As Signal", kTone);
    Choose(window, "Graph As Noise", 40);
    QPointer<WindowGraph> g = WindowGraph::Existing();
    // Set just before closing; the preference it writes must outlive the window.
    g->TextFieldGraphWidth()->setText("6.5");
    g->close();
    // Deferred deletes are run so the closed window is gone before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g.isNull());
    // A new window: signal field empty, noise field from this entry, width read back from the
    // preference with four decimals.
    Choose(window, "Graph As Noise", 60);
    WindowGraph* again = WindowGraph::Existing();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->TextFieldGraphFreq()->text(), "");
    EXPECT_EQ(again->TextFieldNoiseFreq()->text(), TextAt(window, 60));
    EXPECT_EQ(again->TextFieldGraphWidth()->text(), "6.5000");
    EXPECT_TRUE(again->State().graphdB.empty());
}

TEST_F(GraphWindow, TheLineCapReachesTheGraph)
{
    CollectedMessages messages;
    MainWindow* window = OpenWaterfall(16374);
    // Opening 16374 lines shows exactly one message.
    EXPECT_EQ(messages.texts.size(), 1);
    Choose(window, "Graph As Signal", kTone);
    const WindowGraphState& s = WindowGraph::Existing()->State();
    EXPECT_TRUE(WindowGraph::Existing()->windowTitle().endsWith(", 16373 readings"));
    EXPECT_EQ(s.graphdB.size(), 16373u);
    EXPECT_EQ(s.graphTimestamps.size(), 16373u);
    EXPECT_EQ(s.graphTimestamps.back(), kStart + 60 * 16372);
}

TEST_F(GraphWindow, MenuItemsWhileTheGraphIsInFront)
{
    MainWindow* window = OpenWaterfall();
    window->show();
    Choose(window, "Graph As Signal", kTone);
    WindowGraph* g = WindowGraph::Existing();
    g->activateWindow();
    // The checks below are for the graph in front, so the test waits until the window system
    // reports it active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(g));

    // The window's items are the shared bar's, of their kinds.
    MainMenuBar& bar = MainMenuBar::Shared();
    // Each name the graph window looks up is the same object as the shared bar's entry.
    for (const char* name : {"HelpMenu", "FileMenu", "EditMenu", "ChannelsMenu", "EditAboutQuimbrel", "FileQuit",
                             "EditPreferences", "EditSeparator1", "UntitledSeparator", "FileRecentItems"})
        EXPECT_EQ(g->MenuItem(name), bar.Lookup(name)) << name;
    EXPECT_EQ(g->MenuItem("ChannelItem", 0), window->ChannelItem(0));
    EXPECT_EQ(g->MenuItem("ChannelsPreviousChannel", -1), bar.Lookup("ChannelsPreviousChannel"));

    // Saved here and restored at the end so the handlers added below reach no later test.
    const MenuHandlers saved = bar.ApplicationHandlers();
    QStringList served;
    const char* appItems[] = {"EditAboutQuimbrel", "EditStopProcesingAllFiles", "FileOpenCsvFrequencies",
                              "FileProcessDirectToCSV", "EditPreferences"};
    for (const char* name : appItems)
        bar.ApplicationHandlers().AddMenuHandler(name, [&served, name] { served << name; return true; });
    const char* nobody[] = {"ChannelsNextChannel", "EditAutoSetGains", "EditCopyWaterfallImage",
                            "EditRotateWaterfall", "EditViewNotes", "FileCombineFFTFiles", "FileDefaultPalette",
                            "FileGenerateCSVFile", "FileOpenFFTFile", "FileOpenIQFIles", "FileSaveWaterfallImage",
                            "FileSetPalette", "HelpShowHelp", "FileCloseWindow"};
    // None of these items has a handler while the graph is in front, FileCloseWindow included, so
    // each Dispatch returns false.
    for (const char* name : nobody)
        EXPECT_FALSE(bar.Dispatch(bar.Lookup(name))) << name;
    EXPECT_FALSE(bar.Dispatch(window->ChannelItem(0)));
    EXPECT_FALSE(bar.Dispatch(bar.Lookup("ChannelsPreviousChannel", -1)));
    for (const char* name : appItems)
        EXPECT_TRUE(bar.Dispatch(bar.Lookup(name))) << name;
    // Each application handler ran once, in the order its item was dispatched.
    EXPECT_EQ(served, QStringList(std::begin(appItems), std::end(appItems)));
    bar.ApplicationHandlers() = saved;
    EXPECT_EQ(WindowGraph::Existing(), g); // FileCloseWindow left it open
}

TEST_F(GraphWindow, LevelsWithThreeDecimalsKeepTheAxisTitleInThePicture)
{
    // The tone moves by 1/128 dB from line to line around -120 dB: labels such as "-119.990".
    const QString path = QDir(dir.path()).filePath("fine.fft");
    std::vector<uint32_t> times;
    for (int k = 0; k < 30; ++k)
        times.push_back(kStart + uint32_t(60 * k));
    // -15360/128 = -120 dB, and line % 3 adds 0, 1 or 2 units, so the tone steps between -120,
    // -119.9921875 and -119.984375 dB.
    const auto level = [](int64_t line, int64_t j) { return j == kTone ? int16_t(-15360 + line % 3) : kNoise; };
    ASSERT_TRUE(WriteGraphFft(path, 200, kWidth, times, {{"00531.000", 30, level}}));
    MainWindow* window = FreshMainWindow();
    window->OpenFftFile(FileReference(path));
    ASSERT_TRUE(window->displayFrequency);
    Choose(window, "Graph As Signal", kTone);
    WindowGraph* g = WindowGraph::Existing();
    ASSERT_TRUE(g);
    const QImage chart = g->graphPic();
    // Setting VANTOREL_SHOTS to a directory saves a picture of the window to look at; no check
    // depends on it.
    if (!qEnvironmentVariableIsEmpty("VANTOREL_SHOTS"))
        g->grab().save(qEnvironmentVariable("VANTOREL_SHOTS") + "/graph-three-decimals.png");

    // The labels are worked out again from the window's own signal series at the chart's size,
    // with no noise series.
    const GraphLabels labels = GraphAxisLabels({g->State().graphTimestamps, g->State().graphdB, {}}, chart.size());
    ASSERT_FALSE(labels.level.empty());
    EXPECT_EQ(labels.level.front().text.section(u'.', 1).size(), 3) << labels.level.front().text.toStdString();
    EXPECT_GE(labels.levelTitle.box.left(), 0);
    // The title's orange stands whole in the picture: its ink starts clear of the left edge.
    int leftmost = chart.width();
    // Only the 60 columns left of the plot area are searched, and each row stops at the leftmost
    // hit found so far.
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < 60 && x < leftmost; ++x)
            if (const QRgb p = chart.pixel(x, y); qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 200 && qBlue(p) < 120)
                leftmost = x;  // the title's orange, smoothed at its edges
    // 0 would mean the title's ink touches the picture's left edge; 60 would mean no orange was
    // found at all.
    EXPECT_GT(leftmost, 0);
    EXPECT_LT(leftmost, 60) << "no title ink left of the plot area";
}

} // namespace
