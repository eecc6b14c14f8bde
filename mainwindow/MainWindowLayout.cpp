// The main window's 24 controls: their kinds, places, anchoring, texts, ranges and first
// values, the focus order, and the wiring of their events. Every setting is applied before
// any event is connected, so the layout's own values never reach a handler.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "mainwindow/AnchoredLayout.h"
#include "mainwindow/CanvasFrequencyAxisHorizontal.h"
#include "mainwindow/CanvasFrequencyAxisVertical.h"
#include "mainwindow/CanvasWaterfall.h"
#include "mainwindow/RunProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace {

// Masks of the window edges a control is tied to, passed to the anchored layout with its bounds;
// LTRB, used by the waterfall alone, ties a control to all four edges.
constexpr unsigned LT = AnchorLeft | AnchorTop;
constexpr unsigned LTR = AnchorLeft | AnchorTop | AnchorRight;
constexpr unsigned LTB = AnchorLeft | AnchorTop | AnchorBottom;
constexpr unsigned TR = AnchorTop | AnchorRight;
constexpr unsigned TRB = AnchorTop | AnchorRight | AnchorBottom;
constexpr unsigned LRB = AnchorLeft | AnchorRight | AnchorBottom;
constexpr unsigned LTRB = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

// Labels and the text field draw their text in black.
void BlackText(QWidget* w)
{
    // Both roles are set so one helper serves labels, which draw with WindowText, and the line
    // edit, which draws typed text with Text; the palette is copied, changed and set back so its
    // other roles stay as they were.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}

QLabel* NewLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    BlackText(label);
    return label;
}

QSlider* NewDbSlider(QWidget* parent, int value)
{
    // The dB sliders run 0 to 500, one step per arrow key and 20 per page; with tracking on,
    // valueChanged reaches its handler on every move of a drag, not only on release.
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, 500);
    slider->setSingleStep(1);
    slider->setPageStep(20);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setTracking(true);
    slider->setValue(value);
    return slider;
}

QScrollBar* NewScrollBar(QWidget* parent, Qt::Orientation orientation)
{
    // The range of 0 to 100 holds only until SetScrollerRange sets it from the waterfall's line
    // count; strong focus lets the bar take focus by Tab as well as by click, which the tab order
    // below relies on.
    auto* bar = new QScrollBar(orientation, parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

QProgressBar* NewProgressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    SetProgressBar(*bar, 0, 0);
    return bar;
}

QPushButton* NewButton(QWidget* parent, const QString& caption)
{
    // Both flags are cleared so neither channel button becomes a default button that Enter would
    // press.
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QTimer* NewTimer(QObject* parent, int periodMs)
{
    // Timers are made stopped and repeating; only timer1_ is started, at the end of
    // _CreateControls0, and checkThreadTimer_ waits for a start elsewhere.
    auto* timer = new QTimer(parent);
    timer->setInterval(periodMs);
    timer->setSingleShot(false);
    return timer;
}

} // namespace

void MainWindow::_CreateControls0()
{
    QWidget* area = content_;
    // Each control gets its object name, is registered with the anchored layout under its
    // design-time bounds and edges, and takes those bounds at once, so it stands in place before
    // any layout pass.
    const auto place = [&](QWidget* control, const char* name, QRect bounds, unsigned anchors) {
        control->setObjectName(QString::fromLatin1(name));
        anchors_->Add(control, bounds, anchors);
        control->setGeometry(bounds);
    };

    // Siblings created later are drawn above earlier ones, so the waterfall, made first, lies
    // beneath any control that overlaps it.
    canvasWaterfall_ = new ::CanvasWaterfall(this, area);
    place(canvasWaterfall_, "CanvasWaterfall", {56, 107, 1350, 904}, LTRB);
    maxDbSlider_ = NewDbSlider(area, 50);
    place(maxDbSlider_, "maxDbSlider", {59, 14, 350, 23}, LT);
    minDbSlider_ = NewDbSlider(area, 10);
    place(minDbSlider_, "minDbSlider", {518, 14, 350, 23}, LT);
    canvasAxisHorizontal_ = new ::CanvasFrequencyAxisHorizontal(this, area);
    place(canvasAxisHorizontal_, "CanvasFrequencyAxisHorizontal", {15, 79, 1420, 24}, LTR);
    // Timers are not widgets, so they get a name but no place in the layout.
    checkThreadTimer_ = NewTimer(this, 100);
    checkThreadTimer_->setObjectName(QStringLiteral("CheckThreadTimer"));
    readThreadProgressBar_ = NewProgressBar(area);
    place(readThreadProgressBar_, "readThreadProgressBar", {938, 14, 75, 20}, LT);
    scrollBarVertical_ = NewScrollBar(area, Qt::Vertical);
    // Anchored top, right and bottom, the vertical bar stays at the right edge and grows with the
    // window's height beside the waterfall.
    place(scrollBarVertical_, "ScrollBarVertical", {1412, 107, 15, 904}, TRB);
    totalReadProgressBar_ = NewProgressBar(area);
    place(totalReadProgressBar_, "totalReadProgressBar", {1025, 14, 75, 20}, LT);
    label1_ = NewLabel(area, QStringLiteral("Max:"));
    place(label1_, "Label1", {20, 14, 27, 20}, LT);
    maxDbLabel_ = NewLabel(area, QStringLiteral("-"));
    place(maxDbLabel_, "maxDbLabel", {420, 14, 50, 20}, LT);
    label3_ = NewLabel(area, QStringLiteral("Min:"));
    place(label3_, "Label3", {484, 14, 26, 20}, LT);
    minDbLabel_ = NewLabel(area, QStringLiteral("-"));
    place(minDbLabel_, "minDbLabel", {880, 14, 56, 20}, LT);
    positionLabel_ = NewLabel(area, QStringLiteral("-"));
    place(positionLabel_, "positionLabel", {285, 43, 421, 26}, LT);
    remainingTimeLabel_ = NewLabel(area, QStringLiteral("-"));
    place(remainingTimeLabel_, "RemainingTimeLabel", {1173, 14, 153, 20}, TR);
    // Shown with the progress bars: in a narrow window it stops beside them, whole, and
    // the window's edge cuts it, as it does the controls at fixed places.
    popupTimestampInterval_ = new QComboBox(area);
    // The item's index reaches PopupMenuTimestampInterval_Change; index 0 is Off and the start
    // value.
    popupTimestampInterval_->addItems({QStringLiteral("Off"), QStringLiteral("5 min"), QStringLiteral("10 min"),
                                       QStringLiteral("15 min"), QStringLiteral("30 min"), QStringLiteral("60 min")});
    popupTimestampInterval_->setCurrentIndex(0);
    place(popupTimestampInterval_, "PopupMenuTimestampInterval", {178, 45, 80, 20}, LT);
    pushButtonChannelDown_ = NewButton(area, QStringLiteral("<"));
    place(pushButtonChannelDown_, "PushButtonChannelDown", {15, 44, 30, 20}, LT);
    pushButtonChannelUp_ = NewButton(area, QStringLiteral(">"));
    place(pushButtonChannelUp_, "PushButtonChannelUp", {117, 44, 30, 20}, LT);
    labelFreqDisplay_ = NewLabel(area, QStringLiteral("-"));
    labelFreqDisplay_->setAlignment(Qt::AlignCenter);
    place(labelFreqDisplay_, "LabelFreqDisplay", {50, 46, 63, 20}, LT);
    canvasAxisVertical_ = new ::CanvasFrequencyAxisVertical(this, area);
    // The vertical axis and the horizontal scroll bar serve the rotated view; SetRotation decides
    // which of each pair is visible.
    place(canvasAxisVertical_, "CanvasFrequencyAxisVertical", {20, 72, 25, 974}, LTB);
    scrollBarHorizontal_ = NewScrollBar(area, Qt::Horizontal);
    place(scrollBarHorizontal_, "ScrollBarHorizontal", {59, 1023, 1350, 15}, LRB);
    checkBoxMaxOnly_ = new QCheckBox(QStringLiteral("Max Only"), area);
    checkBoxMaxOnly_->setChecked(false);
    place(checkBoxMaxOnly_, "CheckBoxMaxOnly", {745, 46, 100, 20}, LT);
    textFieldTraceWidth_ = new QLineEdit(area);
    textFieldTraceWidth_->setFrame(true);
    BlackText(textFieldTraceWidth_);
    {
        QPalette p = textFieldTraceWidth_->palette();
        // A white Base role gives the field a white background under the black text set just
        // above.
        p.setColor(QPalette::Base, Qt::white);
        textFieldTraceWidth_->setPalette(p);
    }
    place(textFieldTraceWidth_, "TextFieldTraceWidth", {946, 45, 40, 22}, LT);
    label4_ = NewLabel(area, QStringLiteral("Trace Width:"));
    place(label4_, "Label4", {857, 46, 85, 20}, LT);
    timer1_ = NewTimer(this, 1000);
    timer1_->setObjectName(QStringLiteral("Timer1"));

    // At the default size the remaining-time label starts at 1173, 73 pixels right of the total
    // bar's end at 1025 + 75 = 1100; the layout is given these two controls and a gap of 12.
    anchors_->KeepRightOf(remainingTimeLabel_, totalReadProgressBar_, 12);

    // Eight calls chain nine controls; canvases, labels and progress bars are left out of the Tab
    // order.
    setTabOrder(maxDbSlider_, minDbSlider_);
    setTabOrder(minDbSlider_, scrollBarVertical_);
    setTabOrder(scrollBarVertical_, popupTimestampInterval_);
    setTabOrder(popupTimestampInterval_, pushButtonChannelDown_);
    setTabOrder(pushButtonChannelDown_, pushButtonChannelUp_);
    setTabOrder(pushButtonChannelUp_, scrollBarHorizontal_);
    setTabOrder(scrollBarHorizontal_, checkBoxMaxOnly_);
    setTabOrder(checkBoxMaxOnly_, textFieldTraceWidth_);

    // The timer is started only after it is connected, so its first timeout reaches Timer1_Action.
    ConnectControls();
    timer1_->start();
}

void MainWindow::ConnectControls()
{
    // The canvases' Paint, mouse and menu events are their own widgets' (Canvas*.cpp).
    connect(maxDbSlider_, &QSlider::valueChanged, this, &MainWindow::maxDbSlider_ValueChanged);
    connect(minDbSlider_, &QSlider::valueChanged, this, &MainWindow::minDbSlider_ValueChanged);
    connect(checkThreadTimer_, &QTimer::timeout, this, &MainWindow::CheckThreadTimer_Action);
    connect(scrollBarVertical_, &QScrollBar::valueChanged, this, &MainWindow::ScrollBarVertical_ValueChanged);
    connect(popupTimestampInterval_, &QComboBox::currentIndexChanged, this,
            &MainWindow::PopupMenuTimestampInterval_Change);
    popupTimestampInterval_->installEventFilter(this); // MouseExit
    // Also stored as the user chooses, so a choice made with the keyboard, or followed by
    // quitting before the pointer leaves, is kept.
    connect(popupTimestampInterval_, &QComboBox::activated, this, &MainWindow::PopupMenuTimestampInterval_MouseExit);
    connect(pushButtonChannelDown_, &QPushButton::clicked, this, &MainWindow::PushButtonChannelDown_Action);
    connect(pushButtonChannelUp_, &QPushButton::clicked, this, &MainWindow::PushButtonChannelUp_Action);
    connect(scrollBarHorizontal_, &QScrollBar::valueChanged, this, &MainWindow::ScrollBarHorizontal_ValueChanged);
    // clicked, unlike toggled, is not emitted by setChecked from code, so only the user's click
    // reaches the handler.
    connect(checkBoxMaxOnly_, &QCheckBox::clicked, this, &MainWindow::CheckBoxMaxOnly_Action);
    // textChanged is emitted by setText from code as well as by typing.
    connect(textFieldTraceWidth_, &QLineEdit::textChanged, this, &MainWindow::TextFieldTraceWidth_TextChange);
    connect(timer1_, &QTimer::timeout, this, &MainWindow::Timer1_Action);
}

// Recomputes every registered control's geometry from the content area's current size.
void MainWindow::LayOutControls() { anchors_->Apply(content_->size()); }

void MainWindow::SetControlBounds(QWidget* control, const QRect& bounds)
{
    anchors_->SetBounds(control, bounds, content_->size());
}

// The normal view shows the horizontal axis and the vertical scroll bar, the rotated one the
// vertical axis and the horizontal bar; exactly one of each pair is visible.
void MainWindow::SetRotation()
{
    const bool rotated = App::Instance() && App::Instance()->prefsRotateGraph;
    canvasAxisHorizontal_->setVisible(!rotated);
    scrollBarVertical_->setVisible(!rotated);
    canvasAxisVertical_->setVisible(rotated);
    scrollBarHorizontal_->setVisible(rotated);

    // Rotated, the scale beside the waterfall needs room for its labels. Widths are given
    // at the default size; the waterfall stretches with the window from there.
    QRect axis = anchors_->Bounds(canvasAxisVertical_);
    // The axis starts at x 20, so it ends at 100 rotated and at 45 otherwise, and the waterfall
    // starts at 110 or 50, 10 or 5 pixels past it.
    axis.setWidth(rotated ? 80 : 25);
    SetControlBounds(canvasAxisVertical_, axis);
    QRect waterfall = anchors_->Bounds(canvasWaterfall_);
    // setLeft keeps the right edge and setWidth then moves it, so the waterfall ends at
    // DefaultWidth - 16 rotated and DefaultWidth - 71 otherwise.
    waterfall.setLeft(rotated ? 110 : 50);
    waterfall.setWidth(DefaultWidth - (rotated ? 126 : 121));
    SetControlBounds(canvasWaterfall_, waterfall);
    // The scroll range depends on which bar is in use and on the canvas's length along the time
    // axis, both set above.
    SetScrollerRange();
}
