// The main window as it opens: its controls' places, anchoring, texts and first values,
// what Open takes from the settings, and the rotation layout.
#include "MainWindowTestSupport.h"
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "mainwindow/AnchoredLayout.h"
#include "mainwindow/CanvasFrequencyAxisHorizontal.h"
#include "mainwindow/CanvasFrequencyAxisVertical.h"
#include "mainwindow/CanvasWaterfall.h"
#include "tests/support/AppTestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// Lets GoogleTest print a QString in a failure message as its quoted text; without it the value
// shows as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One control of the content area: the object name that Control looks up, its geometry at the 1472
// x 1056 content size, and how it answers a resize as Expected computes it.
struct Place {
    const char* name;
    QRect bounds;     // at the default content size, after Open (not rotated)
    bool widens;      // locked left and right
    bool deepens;     // locked top and bottom
    // Moves with the right edge by the width change and keeps its size, but never goes further
    // left than leftmost.
    bool followsRight;
    // Moves with the bottom edge by the height change and keeps its size.
    bool followsBottom;
    int leftmost = 0; // where following the right edge stops
};

// The visible controls' places, the waterfall's left edge and width as the rotation layout
// sets them.
const std::vector<Place>& Places()
{
    // Built once, on the first call. Only RemainingTimeLabel sets leftmost. Every other control
    // that follows the right edge keeps the default of 0, so ScrollBarVertical can move all the
    // way to x = 0.
    static const std::vector<Place> places = {
        {"CanvasWaterfall", {50, 107, 1351, 904}, true, true, false, false},
        {"maxDbSlider", {59, 14, 350, 23}, false, false, false, false},
        {"minDbSlider", {518, 14, 350, 23}, false, false, false, false},
        {"CanvasFrequencyAxisHorizontal", {15, 79, 1420, 24}, true, false, false, false},
        {"readThreadProgressBar", {938, 14, 75, 20}, false, false, false, false},
        {"ScrollBarVertical", {1412, 107, 15, 904}, false, true, true, false},
        {"totalReadProgressBar", {1025, 14, 75, 20}, false, false, false, false},
        {"Label1", {20, 14, 27, 20}, false, false, false, false},
        {"maxDbLabel", {420, 14, 50, 20}, false, false, false, false},
        {"Label3", {484, 14, 26, 20}, false, false, false, false},
        {"minDbLabel", {880, 14, 56, 20}, false, false, false, false},
        {"positionLabel", {285, 43, 421, 26}, false, false, false, false},
        {"RemainingTimeLabel", {1173, 14, 153, 20}, false, false, true, false, 1112},
        {"PopupMenuTimestampInterval", {178, 45, 80, 20}, false, false, false, false},
        {"PushButtonChannelDown", {15, 44, 30, 20}, false, false, false, false},
        {"PushButtonChannelUp", {117, 44, 30, 20}, false, false, false, false},
        {"LabelFreqDisplay", {50, 46, 63, 20}, false, false, false, false},
        {"CanvasFrequencyAxisVertical", {20, 72, 25, 974}, false, true, false, false},
        {"ScrollBarHorizontal", {59, 1023, 1350, 15}, true, false, false, true},
        {"CheckBoxMaxOnly", {745, 46, 100, 20}, false, false, false, false},
        {"TextFieldTraceWidth", {946, 45, 40, 22}, false, false, false, false},
        {"Label4", {857, 46, 85, 20}, false, false, false, false},
    };
    return places;
}

// Applies a content-size change of dx, dy to a Place. Width and height stop at 0 rather than go
// negative, and a right-follower stops at leftmost. At 900 x 500 content, dx = -572 and dy = -556.
// The waterfall becomes 779 x 348, ScrollBarVertical moves to x = 840, and RemainingTimeLabel
// moves to max(601, 1112) = 1112.
QRect Expected(const Place& p, int dx, int dy)
{
    QRect r = p.bounds;
    if (p.widens)
        r.setWidth(std::max(0, r.width() + dx));
    if (p.deepens)
        r.setHeight(std::max(0, r.height() + dy));
    if (p.followsRight)
        r.moveLeft(std::max(r.left() + dx, p.leftmost));
    if (p.followsBottom)
        r.moveTop(r.top() + dy);
    return r;
}

// Searches the content area's whole tree by object name, since findChild is recursive by default.
// It yields null when no widget has that name.
QWidget* Control(MainWindow* window, const char* name)
{
    return window->ContentArea()->findChild<QWidget*>(QString::fromLatin1(name));
}

class MainWindowLayout : public ::testing::Test {
protected:
    // Runs after each test. The settings go back to their no-file defaults, because tests here
    // change App preferences that the next window reads when it opens. The leftover window is
    // deleted so the next test builds its own.
    void TearDown() override
    {
        SetNoFileDefaults(*App::Instance());
        delete MainWindow::Existing();
    }
};

TEST_F(MainWindowLayout, OpensAtItsPlacesWithItsFirstValues)
{
    MainWindow* window = FreshMainWindow();
    window->show();
    // The geometry checks need the window shown and laid out; ASSERT ends the test if the window
    // never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Every bound in Places is taken at this default content size.
    EXPECT_EQ(window->ContentArea()->size(), QSize(1472, 1056));
    for (const Place& p : Places()) {
        QWidget* control = Control(window, p.name);
        // Stops before geometry() could be called on null, and names the control that was not
        // found.
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), p.bounds) << p.name;
    }
    EXPECT_EQ(window->windowTitle(), "Untitled");
    EXPECT_EQ(window->Label1()->text(), "Max:");
    EXPECT_EQ(window->Label3()->text(), "Min:");
    EXPECT_EQ(window->Label4()->text(), "Trace Width:");
    EXPECT_EQ(window->PushButtonChannelDown()->text(), "<");
    EXPECT_EQ(window->PushButtonChannelUp()->text(), ">");
    EXPECT_EQ(window->CheckBoxMaxOnly()->text(), "Max Only");
    EXPECT_FALSE(window->CheckBoxMaxOnly()->isChecked());
    EXPECT_EQ(window->LabelFreqDisplay()->text(), "-");
    EXPECT_EQ(window->LabelFreqDisplay()->alignment(), Qt::AlignCenter);
    QStringList rows;
    for (int i = 0; i < window->PopupMenuTimestampInterval()->count(); ++i)
        rows << window->PopupMenuTimestampInterval()->itemText(i);
    // The items in combo order; the stored interval is picked among these texts.
    EXPECT_EQ(rows, QStringList({"Off", "5 min", "10 min", "15 min", "30 min", "60 min"}));
    // Both sliders share one range and one page step.
    for (QSlider* slider : {window->maxDbSlider(), window->minDbSlider()}) {
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 500);
        EXPECT_EQ(slider->pageStep(), 20);
    }
    EXPECT_EQ(window->ScrollBarVertical()->value(), 0);
    EXPECT_EQ(window->ScrollBarHorizontal()->value(), 0);
    EXPECT_EQ(window->ScrollBarHorizontal()->pageStep(), 20);

    // With no preferences file: 146 and 120, the labels in dB, trace width 2.
    EXPECT_EQ(window->maxDbSlider()->value(), 146);
    // The four slider and label pairs in this file fit a label of the slider value minus 250, in
    // dB: 146 and -104, 120 and -130, 300 and 50, 200 and -50.
    EXPECT_EQ(window->minDbSlider()->value(), 120);
    EXPECT_EQ(window->maxDbLabel()->text(), "-104 dB");
    EXPECT_EQ(window->minDbLabel()->text(), "-130 dB");
    EXPECT_EQ(window->TextFieldTraceWidth()->text(), "2");
    EXPECT_EQ(window->PopupMenuTimestampInterval()->currentText(), "60 min");

    // At rest: no progress controls, the read-out and the normal layout's axis and scroll bar.
    EXPECT_TRUE(window->readThreadProgressBar()->isHidden());
    EXPECT_TRUE(window->totalReadProgressBar()->isHidden());
    EXPECT_TRUE(window->RemainingTimeLabel()->isHidden());
    EXPECT_FALSE(window->positionLabel()->isHidden());
    EXPECT_FALSE(window->CanvasFrequencyAxisHorizontal()->isHidden());
    EXPECT_FALSE(window->ScrollBarVertical()->isHidden());
    // The axis and scroll bar of the rotated layout, hidden while the layout is not rotated.
    EXPECT_TRUE(window->CanvasFrequencyAxisVertical()->isHidden());
    EXPECT_TRUE(window->ScrollBarHorizontal()->isHidden());
    // The run-progress timer is set to 100 ms but waits for a run, while Timer1 ticks each second
    // from the start.
    EXPECT_EQ(window->CheckThreadTimer()->interval(), 100);
    EXPECT_FALSE(window->CheckThreadTimer()->isActive());
    EXPECT_EQ(window->Timer1()->interval(), 1000);
    EXPECT_TRUE(window->Timer1()->isActive());
    EXPECT_EQ(window->CanvasWaterfall()->focusPolicy(), Qt::NoFocus);

    // Nothing loaded: "No Data", the 9 kHz grid, the idle geometry, two Channels items.
    EXPECT_EQ(window->nLines, 0);
    // 142 channels from 531 to 1800 kHz in 9 kHz steps: 531 + 141 x 9 = 1800.
    ASSERT_EQ(window->mwCarrierFreqs.size(), 142u);
    EXPECT_EQ(window->mwCarrierFreqs.front(), 531);
    EXPECT_EQ(window->mwCarrierFreqs.back(), 1800);
    ASSERT_TRUE(window->theReadDataThread);
    // 1048576 is 2 to the 20th.
    EXPECT_EQ(window->theReadDataThread->fftSize, 1048576u);
    EXPECT_EQ(window->theReadDataThread->displayWidth, 1024);
    EXPECT_EQ(window->theReadDataThread->DisplayFreqWidth, 50.0);
    EXPECT_EQ(window->theReadDataThread->totalNumberOfLines, 0u);
    EXPECT_FALSE(window->theReadDataThread->IsRunning());
    QStringList channels;
    for (QAction* item : window->ChannelsMenu()->actions())
        channels << item->text();
    EXPECT_EQ(channels, QStringList({"Previous Channel", "Next Channel"}));
    // The menu items are updated on demand here, and then each item that needs a loaded file must
    // be off.
    window->Event_EnableMenuItems();
    for (const char* item : {"EditCopyWaterfallImage", "FileSaveWaterfallImage", "EditViewNotes", "FileGenerateCSVFile",
                             "EditAutoSetGains"})
        EXPECT_FALSE(MainMenuBar::Shared().Lookup(item)->isEnabled()) << item;
    // The window just made is the one the class hands out as its instance.
    EXPECT_EQ(MainWindow::Instance(), window);
}

TEST_F(MainWindowLayout, ResizingMovesAndStretchesTheLockedControlsOnly)
{
    MainWindow* window = FreshMainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The frame is what the window adds around its content, so resizing to content + frame gives
    // exactly that content size when it is allowed.
    const QSize frame = window->size() - window->ContentArea()->size();
    // Three sizes: one above the default, one below, and 64 x 64, the smallest content the window
    // takes.
    for (const QSize content : {QSize(1472 + 230, 1056 + 140), QSize(900, 500), QSize(64, 64)}) {
        window->resize(content + frame);
        // Lets the event loop deliver the resize so the anchored layout runs before the geometries
        // are read.
        QTest::qWait(0);
        // Reads the size actually reached, not the one asked for, so dx and dy match what the
        // layout used.
        const QSize now = window->ContentArea()->size();
        const int dx = now.width() - 1472, dy = now.height() - 1056;
        // Each control is compared with its default place moved and stretched by the same change;
        // a control with no flag set must stay where it was.
        for (const Place& p : Places())
            EXPECT_EQ(Control(window, p.name)->geometry(), Expected(p, dx, dy)) << p.name << " at " << now.width()
                                                                                   << " x " << now.height();
    }
}

TEST_F(MainWindowLayout, StoredSettingsReachTheControlsUnchanged)
{
    App& app = *App::Instance();
    // The preferences are set before the window is built, because Open reads them then.
    app.prefsMaxDbSlider = 300;
    app.prefsMinDbSlider = 200;
    app.prefsSingleTraceWidth = 7;
    app.prefsTimestampInterval = 15;
    MainWindow* window = FreshMainWindow();
    EXPECT_EQ(window->maxDbSlider()->value(), 300);
    EXPECT_EQ(window->minDbSlider()->value(), 200);
    // 300 - 250 = 50 and 200 - 250 = -50, the same rule the defaults follow.
    EXPECT_EQ(window->maxDbLabel()->text(), "50 dB");
    EXPECT_EQ(window->minDbLabel()->text(), "-50 dB");
    EXPECT_EQ(window->TextFieldTraceWidth()->text(), "7");
    EXPECT_EQ(window->PopupMenuTimestampInterval()->currentText(), "15 min");
    // Reading the settings into the controls must not write altered values back.
    EXPECT_EQ(app.prefsMaxDbSlider, 300);
    EXPECT_EQ(app.prefsMinDbSlider, 200);
    EXPECT_EQ(app.prefsSingleTraceWidth, 7);
    EXPECT_EQ(app.prefsTimestampInterval, 15);

    // A choice is stored when it is made (with the keyboard here), not only when the pointer
    // leaves the pop-up.
    QComboBox* popup = window->PopupMenuTimestampInterval();
    // The window is shown and the combo box focused so the key press reaches it.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    popup->setFocus();
    // Down moves from 15 min to the next item, 30 min, and the new interval must be stored at
    // once.
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->currentText(), "30 min");
    EXPECT_EQ(app.prefsTimestampInterval, 30);
}

TEST_F(MainWindowLayout, RotationSwapsTheAxesAndMovesTheWaterfall)
{
    // Set before the window is built so that it opens rotated.
    App::Instance()->prefsRotateGraph = true;
    MainWindow* window = FreshMainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Rotated, the waterfall starts at x = 110 instead of 50 and is 1346 wide instead of 1351. It
    // sits beside a vertical axis widened from 25 to 80.
    EXPECT_EQ(window->CanvasWaterfall()->geometry(), QRect(110, 107, 1346, 904));
    EXPECT_EQ(window->CanvasFrequencyAxisVertical()->geometry(), QRect(20, 72, 80, 974));
    EXPECT_FALSE(window->CanvasFrequencyAxisVertical()->isHidden());
    EXPECT_FALSE(window->ScrollBarHorizontal()->isHidden());
    EXPECT_TRUE(window->CanvasFrequencyAxisHorizontal()->isHidden());
    EXPECT_TRUE(window->ScrollBarVertical()->isHidden());

    // Toggles the rotation. The preference turns off and both controls go back to their Places
    // bounds.
    window->_EditRotateWaterfall_Action();
    EXPECT_FALSE(App::Instance()->prefsRotateGraph);
    EXPECT_EQ(window->CanvasWaterfall()->geometry(), QRect(50, 107, 1351, 904));
    EXPECT_EQ(window->CanvasFrequencyAxisVertical()->geometry(), QRect(20, 72, 25, 974));
    EXPECT_TRUE(window->CanvasFrequencyAxisVertical()->isHidden());
}

// Every control shown in either layout, at rest or during a run.
std::vector<QWidget*> ShownControls(MainWindow* window)
{
    // The three controls shown only during a run are shown first so that they count among the
    // results.
    window->readThreadProgressBar()->show();
    window->totalReadProgressBar()->show();
    window->RemainingTimeLabel()->show();
    std::vector<QWidget*> shown;
    // Only the content area's own children are taken; isHidden reports an explicit hide, not
    // whether the window is on screen.
    for (QWidget* control : window->ContentArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isHidden())
            shown.push_back(control);
    return shown;
}

// The window narrows to 64 x 64 of content, a laptop's width or less leaves everything in
// its place and the controls locked to the right edge follow it; the remaining time stops
// whole beside the progress bars in place of running over them.
TEST_F(MainWindowLayout, ItNarrowsToItsSmallestAndTheRemainingTimeStaysBesideTheBars)
{
    // The same checks run for both layouts, each in a window of its own.
    for (const bool rotated : {false, true}) {
        App::Instance()->prefsRotateGraph = rotated;
        MainWindow* window = FreshMainWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Shows the run's bars and label so the narrowing is checked with them laid out.
        ShownControls(window);
        const QSize frame = window->size() - window->ContentArea()->size();

        // Asked for far less than it allows, the window stops at its minimum content of 64 x 64.
        window->resize(1, 1);
        QTest::qWait(0);
        EXPECT_EQ(window->ContentArea()->size(), QSize(64, 64)) << rotated;

        // Each width is at most 1366, so 1173 + width - 1472 is at most 1067, and the label's left
        // edge is held at 1112 throughout.
        for (const int width : {1366, 1280, 1150, 1000, 640, 64}) {
            window->resize(QSize(width, 600) + frame);
            QTest::qWait(0);
            ASSERT_EQ(window->ContentArea()->width(), width);
            const QRect label = window->RemainingTimeLabel()->geometry();
            // The label keeps its whole 153 x 20 rather than shrinking.
            EXPECT_EQ(label.size(), QSize(153, 20)) << width;
            for (QWidget* bar : {(QWidget*)window->readThreadProgressBar(), (QWidget*)window->totalReadProgressBar()})
                EXPECT_FALSE(label.intersects(bar->geometry())) << bar->objectName().toStdString() << " at " << width;
            // At 1112 the label starts 12 past the right edge of totalReadProgressBar, which ends
            // at 1025 + 75 = 1100.
            EXPECT_EQ(label.left(), std::max(1173 + width - 1472, 1112)) << width;
        }
        // Deleted here so the second pass builds its own window with the rotation set.
        delete window;
    }
}

TEST_F(MainWindowLayout, FirstSizeFitsTheScreensFreeArea)
{
    MainWindow* window = FreshMainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The title bar and borders: the frame geometry's size minus the client size.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize design = window->size();
    // FitToArea must never take the window below this size.
    const QSize smallest = window->minimumSizeHint();

    // Larger than the window: left as it is.
    window->FitToArea(QRect(0, 0, 4000, 3000));
    QTest::qWait(0);
    EXPECT_EQ(window->size(), design);

    // Smaller: the whole window fits, on a laptop's screen too, and is never below its minimum.
    for (const QRect area : {QRect(0, 0, 1450, 800), QRect(0, 24, 1366, 744), QRect(0, 0, 1280, 800),
                             QRect(0, 32, 1280, 768), QRect(0, 0, 640, 480)}) {
        // Each area starts from the same design size.
        window->resize(design);
        window->FitToArea(area);
        QTest::qWait(0);
        // The outer size, frame included, is what must fit inside the area.
        const QSize outer = window->size() + frame;
        EXPECT_LE(outer.width(), area.width());
        EXPECT_LE(outer.height(), area.height());
        // A size equal to itself expanded to the minimum has no dimension below the minimum; the
        // next check applies the same test to the content area.
        EXPECT_EQ(window->size(), window->size().expandedTo(smallest));
        EXPECT_EQ(window->ContentArea()->size(),
                  window->ContentArea()->size().expandedTo(window->ContentArea()->minimumSize()));
        // The window is placed inside the area, including the areas whose top is at 24 or 32.
        EXPECT_TRUE(area.contains(window->geometry().topLeft()));
    }
    // An area above the minimum holds the whole window.
    window->resize(design);
    // At 1450 x 800 the whole frame must lie inside the area, not just match it in size.
    window->FitToArea(QRect(0, 0, 1450, 800));
    QTest::qWait(0);
    EXPECT_TRUE(QRect(0, 0, 1450, 800).contains(window->frameGeometry())) << window->frameGeometry().width();
}

} // namespace
