/*
 * Builds the graph window and keeps its field texts and WindowGraphState in step. Each field's
 * text change goes to the state's handler, and ShowTexts then copies the state's title and labels
 * back and refits the top row. SetSignal and SetNoise put a formatted frequency into a field
 * through SetFieldText, which always runs that field's handler once, and then Redraw. Redraw
 * recomputes the peak series, renders them into graphPic_ and repaints the canvas. Only one window
 * exists at a time; a function-local QPointer tracks it and clears itself when the window is
 * deleted on close.
 */
#include "tools/WindowGraph.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "platform/Exceptions.h"
#include "tools/GraphCanvas.h"
#include "tools/GraphChart.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr unsigned LT = AnchorLeft | AnchorTop;
constexpr unsigned LTRB = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

// The controls' places at the window's first size.
constexpr QRect kLabel1{20, 20, 112, 20};
constexpr QRect kTextFieldGraphFreq{136, 19, 100, 22};
constexpr QRect kTextFieldGraphWidth{713, 19, 73, 23};
constexpr QRect kLabelGraphFreq{248, 20, 99, 20};
constexpr QRect kLabel3{663, 19, 46, 22};
constexpr QRect kLabelWidth{798, 19, 125, 22};
constexpr QRect kPushButtonUpdate{902, 20, 80, 20};
constexpr QRect kCanvas1{20, 53, 962, 527};
constexpr QRect kTextFieldNoiseFreq{409, 19, 100, 22};
constexpr QRect kLabelNoiseFreq{521, 19, 130, 20};
constexpr QRect kLabel4{359, 19, 47, 20};
// Between a label that grew and the control it pushed along.
constexpr int kRowGap = 6;

// The static QPointer becomes null once the window is deleted, which lets Instance build a new
// window after the old one closes.
QPointer<WindowGraph>& OpenWindow()
{
    static QPointer<WindowGraph> window;
    return window;
}

} // namespace

WindowGraph* WindowGraph::Instance()
{
    // The window is shown before Event_Open, so the width field's handler first runs on a visible
    // window.
    if (!OpenWindow()) {
        auto* window = new WindowGraph;
        window->show();
        window->Event_Open();
    }
    // The constructor has already registered the new window, so this returns it as well as an
    // existing one.
    return OpenWindow();
}

WindowGraph* WindowGraph::Existing() { return OpenWindow(); }

WindowGraph::WindowGraph()
{
    // The window is registered first, so Existing already finds it while Layout and CreateControls
    // run.
    OpenWindow() = this;
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

WindowGraph::~WindowGraph() = default;

void WindowGraph::Layout()
{
    MainMenuBar::Shared().InstallOn(this);
    setWindowTitle(state_.title);
    // Live: the canvas follows the window's edges during the drag. The chart is not redrawn.
    content_ = new AnchoredContent(this, QStringLiteral("WindowGraphContent"), QSize(DefaultWidth, DefaultHeight));
    setMaximumSize(32000, 32000);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // The menu bar's height is added so the content area keeps its 1002 x 600 below it.
    resize(DefaultWidth, DefaultHeight + menuBar()->sizeHint().height());
}

void WindowGraph::CreateControls() { _CreateControls0(); }

void WindowGraph::_CreateControls0()
{
    QWidget* area = content_;
    const auto label = [&](const char* text) { return new QLabel(QString::fromLatin1(text), area); };

    label1_ = label("Graph Frequency:");
    content_->Place(label1_, "Label1", kLabel1, LT);
    textFieldGraphFreq_ = new QLineEdit(area);
    content_->Place(textFieldGraphFreq_, "TextFieldGraphFreq", kTextFieldGraphFreq, LT);
    // The width field starts at "4", which matches the state's widthText default. It is set before
    // ConnectControls, so no handler runs for it here.
    textFieldGraphWidth_ = new QLineEdit(QStringLiteral("4"), area);
    content_->Place(textFieldGraphWidth_, "TextFieldGraphWidth", kTextFieldGraphWidth, LT);
    labelGraphFreq_ = label("kHz");
    content_->Place(labelGraphFreq_, "LabelGraphFreq", kLabelGraphFreq, LT);
    label3_ = label("Width:");
    content_->Place(label3_, "Label3", kLabel3, LT);
    labelWidth_ = label("Hz");
    content_->Place(labelWidth_, "LabelWidth", kLabelWidth, LT);
    pushButtonUpdate_ = new QPushButton(QStringLiteral("Update"), area);
    pushButtonUpdate_->setAutoDefault(false);
    pushButtonUpdate_->setDefault(false);
    content_->Place(pushButtonUpdate_, "PushButtonUpdate", kPushButtonUpdate, LT);
    canvas1_ = new GraphCanvas(graphPic_, area);
    content_->Place(canvas1_, "Canvas1", kCanvas1, LTRB);
    textFieldNoiseFreq_ = new QLineEdit(area);
    content_->Place(textFieldNoiseFreq_, "TextFieldNoiseFreq", kTextFieldNoiseFreq, LT);
    labelNoiseFreq_ = label("kHz");
    content_->Place(labelNoiseFreq_, "LabelNoiseFreq", kLabelNoiseFreq, LT);
    label4_ = label("Noise:");
    content_->Place(label4_, "Label4", kLabel4, LT);

    // The tab indices' order, not the order on screen.
    setTabOrder(textFieldGraphFreq_, textFieldGraphWidth_);
    setTabOrder(textFieldGraphWidth_, pushButtonUpdate_);
    setTabOrder(pushButtonUpdate_, textFieldNoiseFreq_);

    // Signals are connected only after every control and starting text exists, so building the
    // controls runs no handler.
    ConnectControls();
}

void WindowGraph::ConnectControls()
{
    connect(textFieldGraphFreq_, &QLineEdit::textChanged, this, &WindowGraph::TextFieldGraphFreq_TextChange);
    connect(textFieldGraphWidth_, &QLineEdit::textChanged, this, &WindowGraph::TextFieldGraphWidth_TextChange);
    connect(pushButtonUpdate_, &QPushButton::clicked, this, &WindowGraph::PushButtonUpdate_Action);
    connect(textFieldNoiseFreq_, &QLineEdit::textChanged, this, &WindowGraph::TextFieldNoiseFreq_TextChange);
}

QAction* WindowGraph::MenuItem(const QString& name) const
{
    // The nil-object error is raised only while this window has no bar. Otherwise the lookup goes
    // to the shared bar.
    if (!menuBar())
        throw NilObjectException("The graph window has no menu bar");
    return MainMenuBar::Shared().Lookup(name);
}

QAction* WindowGraph::MenuItem(const QString& name, int64_t index) const
{
    if (!menuBar())
        throw NilObjectException("The graph window has no menu bar");
    return MainMenuBar::Shared().Lookup(name, index);
}

void WindowGraph::Event_Open()
{
    App* app = App::Instance();
    if (!app)
        throw NilObjectException("The graph window needs the application object");
    // Loads the saved width setting into the width field. SetFieldText makes the width handler run
    // even when the text is already "4". That stores the setting back and computes the bin window.
    SetFieldText(textFieldGraphWidth_, WindowGraphState::WidthSettingText(app->prefsGraphingBinsWidthHz),
                 &WindowGraph::TextFieldGraphWidth_TextChange);
}

void WindowGraph::SetFieldText(QLineEdit* field, const QString& text, void (WindowGraph::*handler)())
{
    // An unchanged text would emit no textChanged, so the handler is called directly. A new text
    // emits textChanged and runs the handler through its connection. Either way it runs exactly
    // once.
    if (field->text() == text)
        (this->*handler)();
    else
        field->setText(text);
}

void WindowGraph::ShowTexts()
{
    setWindowTitle(state_.title);
    labelGraphFreq_->setText(state_.signalLabel);
    labelNoiseFreq_->setText(state_.noiseLabel);
    labelWidth_->setText(state_.widthLabel);
    FitTopRow();
}

void WindowGraph::FitTopRow()
{
    // A label whose text is wider than its place (the centre bin, the bin window) widens, and
    // the controls after it on the row move right as far as it asks, so every text shows
    // whole and none runs under the next control. While every text fits, nothing moves.
    const std::pair<QWidget*, QRect> row[] = {
        {label1_, kLabel1},           {textFieldGraphFreq_, kTextFieldGraphFreq},
        {labelGraphFreq_, kLabelGraphFreq}, {label4_, kLabel4},
        {textFieldNoiseFreq_, kTextFieldNoiseFreq}, {labelNoiseFreq_, kLabelNoiseFreq},
        {label3_, kLabel3},           {textFieldGraphWidth_, kTextFieldGraphWidth},
        {labelWidth_, kLabelWidth},   {pushButtonUpdate_, kPushButtonUpdate}};
    // Example: if label1's text needs 150 instead of 112, it widens to 150 and textEnd becomes
    // 170. The frequency field at 136 is then before 176, so it moves to 176 and textEnd becomes
    // 276. The kHz label at 248 moves to 282, and so on. Every pass starts from the constant
    // places, so a shortened text lets the controls return.
    int textEnd = 0;  // where the text of the control before ends
    for (auto [control, bounds] : row) {
        const auto* label = qobject_cast<const QLabel*>(control);
        // Only labels can ask for more room. Fields and the button need exactly their constant
        // width.
        const int needed = label ? label->sizeHint().width() : bounds.width();
        // The first control is never moved. A later one moves right only when it would start
        // within kRowGap of the previous text.
        if (textEnd > 0 && bounds.left() < textEnd + kRowGap)
            bounds.moveLeft(textEnd + kRowGap);
        bounds.setWidth(std::max(bounds.width(), needed));
        content_->Move(control, bounds);
        // textEnd uses the needed width, not the place's width, so a label with short text pushes
        // nothing along.
        textEnd = bounds.left() + needed;
    }
}

void WindowGraph::TextFieldGraphFreq_TextChange()
{
    state_.TextFieldGraphFreq_TextChange(textFieldGraphFreq_->text());
    ShowTexts();
}

void WindowGraph::TextFieldNoiseFreq_TextChange()
{
    state_.TextFieldNoiseFreq_TextChange(textFieldNoiseFreq_->text());
    ShowTexts();
}

void WindowGraph::TextFieldGraphWidth_TextChange()
{
    state_.TextFieldGraphWidth_TextChange(textFieldGraphWidth_->text());
    ShowTexts();
}

void WindowGraph::init(double displayWidth, double freqWidthHz, int64_t lines, double centreKHz,
                       const SharedMemoryBlock& times, int64_t timesLength, const SharedMemoryBlock& levels)
{
    // init refreshes the texts only. The series and the chart wait for the next Redraw.
    state_.init(displayWidth, freqWidthHz, lines, centreKHz, times, timesLength, levels);
    ShowTexts();
}

void WindowGraph::SetSignal(double kHz)
{
    SetFieldText(textFieldGraphFreq_, WindowGraphState::FrequencyText(kHz), &WindowGraph::TextFieldGraphFreq_TextChange);
    Redraw();
}

void WindowGraph::SetNoise(double kHz)
{
    SetFieldText(textFieldNoiseFreq_, WindowGraphState::FrequencyText(kHz), &WindowGraph::TextFieldNoiseFreq_TextChange);
    Redraw();
}

void WindowGraph::PushButtonUpdate_Action() { Redraw(); }

// DoUpdate must come first, since MakeGraph renders the series it produces. update() only
// schedules the repaint.
void WindowGraph::Redraw()
{
    state_.DoUpdate();
    MakeGraph();
    canvas1_->update();
}

void WindowGraph::MakeGraph()
{
    // A canvas with no pixels gives no chart; the last one stays.
    const QImage chart = RenderGraph({state_.graphTimestamps, state_.graphdB, state_.noisedB}, canvas1_->size());
    if (!chart.isNull())
        graphPic_ = chart;
}
