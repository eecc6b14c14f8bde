// The Generate CSV File window's frame and its seven controls in creation order, each placed
// and set up before its event is bound.
#include "tools/ProcessFreqListWindow.h"

#include "app/MainMenuBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The anchor sets the controls are placed with: the list alone gets all four edges, and every
// other control gets LT.
constexpr unsigned LT = AnchorLeft | AnchorTop;
constexpr unsigned LTRB = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;

} // namespace

void ProcessFreqListWindow::Layout()
{
    // The shared menu bar goes on first, because the resize below reads its height.
    MainMenuBar::Shared().InstallOn(this);
    setObjectName(QStringLiteral("ProcessFreqListWindow"));
    setWindowTitle(QStringLiteral("Generate CSV File"));
    // Closing deletes the window with its timer and its run, and the QPointer instance_ goes null,
    // so the next Instance() builds and loads a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new AnchoredContent(this, QStringLiteral("ProcessFreqListWindowContent"), QSize(Width, Height));
    // Lifts the maximum far above the design size, so the window can be enlarged and the anchored
    // list can grow with it.
    setMaximumSize(32000, 32000);
    // The window's height adds the menu bar's, so the content area keeps its full 615 by 700.
    resize(Width, Height + menuBar()->sizeHint().height());
}

void ProcessFreqListWindow::CreateControls() { _CreateControls0(); }

void ProcessFreqListWindow::_CreateControls0()
{

    textFieldGraphWidth_ = new QLineEdit(content_);
    content_->Place(textFieldGraphWidth_, "TextFieldGraphWidth", {91, 20, 80, 22}, LT);
    // textChanged also fires on setText, which is why Event_Open blocks this field's signals while
    // it loads the saved width.
    connect(textFieldGraphWidth_, &QLineEdit::textChanged, this, [this] { TextFieldGraphWidth_TextChange(); });

    label1_ = new QLabel(QStringLiteral("Width:"), content_);
    content_->Place(label1_, "Label1", {29, 21, 50, 20}, LT);

    pushButton1_ = new QPushButton(QStringLiteral("Select Frequency Input File"), content_);
    pushButton1_->setAutoDefault(false);
    content_->Place(pushButton1_, "PushButton1", {29, 54, 203, 20}, LT);
    connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    listbox1_ = new QListWidget(content_);
    listbox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listbox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listbox1_->setDragEnabled(false);
    content_->Place(listbox1_, "Listbox1", {20, 96, 575, 584}, LTRB);

    // Starts as plain "Hz"; SetWidth and each tick's label replace it with the bin text.
    labelWidth_ = new QLabel(QStringLiteral("Hz"), content_);
    content_->Place(labelWidth_, "LabelWidth", {183, 21, 332, 20}, LT);

    // Parented to the window, so it dies with it. It repeats every 100 ms from
    // PushButton1_Action's start until a finished tick stops it, one frequency per timeout.
    timerStateMachine_ = new QTimer(this);
    timerStateMachine_->setObjectName(QStringLiteral("TimerStateMachine"));
    timerStateMachine_->setInterval(100);
    timerStateMachine_->setSingleShot(false);
    connect(timerStateMachine_, &QTimer::timeout, this, [this] { TimerStateMachine_Action(); });

    checkBoxDrop_ = new QCheckBox(QStringLiteral("Drop frequencies outside passband"), content_);
    checkBoxDrop_->setChecked(false);
    content_->Place(checkBoxDrop_, "CheckBoxDrop", {264, 54, 251, 20}, LT);
    // clicked comes only from the user, not from setChecked, so loading the setting in Event_Open
    // never writes it back.
    connect(checkBoxDrop_, &QCheckBox::clicked, this, [this] { CheckBoxDrop_Action(); });

    // The labels and the timer take no focus, so the tab order runs through the four controls a
    // user edits or presses.
    setTabOrder(textFieldGraphWidth_, pushButton1_);
    setTabOrder(pushButton1_, listbox1_);
    setTabOrder(listbox1_, checkBoxDrop_);
}
