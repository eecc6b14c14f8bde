// The Generate CSV File window's frame and its seven controls in creation order, each placed
// and set up before its event is bound.
#include "tools/ProcessFreqListWindow.h"

#include "app/MainMenuBar.h"
#include "mainwindow/AnchoredLayout.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr unsigned LT = AnchorLeft | AnchorTop;
constexpr unsigned LTRB = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

} // namespace

void ProcessFreqListWindow::Layout()
{
    MainMenuBar::Shared().InstallOn(this);
    setObjectName(QStringLiteral("ProcessFreqListWindow"));
    setWindowTitle(QStringLiteral("Generate CSV File"));
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("ProcessFreqListWindowContent"));
    content_->setMinimumSize(64, 64);
    setCentralWidget(content_);
    setMaximumSize(32000, 32000);
    resize(Width, Height + menuBar()->sizeHint().height());
    content_->installEventFilter(this);
    anchors_ = std::make_unique<AnchoredLayout>(QSize(Width, Height));
}

void ProcessFreqListWindow::CreateControls() { _CreateControls0(); }

void ProcessFreqListWindow::_CreateControls0()
{
    const auto place = [&](QWidget* control, const char* name, QRect bounds, unsigned anchors) {
        control->setObjectName(QString::fromLatin1(name));
        anchors_->Add(control, bounds, anchors);
        control->setGeometry(bounds);
    };

    textFieldGraphWidth_ = new QLineEdit(content_);
    place(textFieldGraphWidth_, "TextFieldGraphWidth", {91, 20, 80, 22}, LT);
    connect(textFieldGraphWidth_, &QLineEdit::textChanged, this, [this] { TextFieldGraphWidth_TextChange(); });

    label1_ = new QLabel(QStringLiteral("Width:"), content_);
    place(label1_, "Label1", {29, 21, 50, 20}, LT);

    pushButton1_ = new QPushButton(QStringLiteral("Select Frequency Input File"), content_);
    pushButton1_->setAutoDefault(false);
    place(pushButton1_, "PushButton1", {29, 54, 203, 20}, LT);
    connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    listbox1_ = new QListWidget(content_);
    listbox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listbox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listbox1_->setDragEnabled(false);
    place(listbox1_, "Listbox1", {20, 96, 575, 584}, LTRB);

    labelWidth_ = new QLabel(QStringLiteral("Hz"), content_);
    place(labelWidth_, "LabelWidth", {183, 21, 332, 20}, LT);

    timerStateMachine_ = new QTimer(this);
    timerStateMachine_->setObjectName(QStringLiteral("TimerStateMachine"));
    timerStateMachine_->setInterval(100);
    timerStateMachine_->setSingleShot(false);
    connect(timerStateMachine_, &QTimer::timeout, this, [this] { TimerStateMachine_Action(); });

    checkBoxDrop_ = new QCheckBox(QStringLiteral("Drop frequencies outside passband"), content_);
    checkBoxDrop_->setChecked(false);
    place(checkBoxDrop_, "CheckBoxDrop", {264, 54, 251, 20}, LT);
    connect(checkBoxDrop_, &QCheckBox::clicked, this, [this] { CheckBoxDrop_Action(); });

    setTabOrder(textFieldGraphWidth_, pushButton1_);
    setTabOrder(pushButton1_, listbox1_);
    setTabOrder(listbox1_, checkBoxDrop_);
}

bool ProcessFreqListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Resize && anchors_)
        anchors_->Apply(content_->size());
    return QMainWindow::eventFilter(watched, event);
}
