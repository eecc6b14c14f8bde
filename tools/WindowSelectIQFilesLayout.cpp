// The selection dialog's frame and its 22 controls in creation order, each placed, captioned,
// locked to its edges and set up before its event is bound, so no handler runs while the
// dialog is built.
#include "tools/WindowSelectIQFiles.h"

#include "setup/ListColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

namespace {

// Anchor sets passed to layout_.Add through place() below.
constexpr unsigned kLeftTop = AnchorLeft | AnchorTop;
constexpr unsigned kTopRight = AnchorTop | AnchorRight;
constexpr unsigned kRightBottom = AnchorRight | AnchorBottom;

// This is a template so that ElidedLabel gets the same setup as QLabel. The Label type must take a
// text and a parent.
template <class Label = QLabel>
Label* NewLabel(QWidget* parent, const char* name, const QString& text, bool transparent = false)
{
    auto* label = new Label(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // File names are shown as they are: rich text would load the pictures a name points at.
    label->setTextFormat(Qt::PlainText);
    // Label7 and Label8 are made transparent; every other label fills its background.
    label->setAutoFillBackground(!transparent);
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Only the default button answers Return, whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NewField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

} // namespace

// Because the dialog is non-modal, the other windows stay usable. WA_DeleteOnClose makes every
// close destroy it.
void WindowSelectIQFiles::Layout()
{
    setObjectName(QStringLiteral("WindowSelectIQFiles"));
    setWindowTitle(QStringLiteral("Process To CSV - Select I/Q FIles"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setModal(false);
    setSizeGripEnabled(false);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(Width, Height);
    setAttribute(Qt::WA_DeleteOnClose);
}

// Layout has already resized the dialog to Width by Height. Applying layout_ once after every
// control is added therefore places them all for that size.
void WindowSelectIQFiles::CreateControls()
{
    _CreateControls0();
    SetTabOrder();
    layout_.Apply(size());
}

void WindowSelectIQFiles::_CreateControls0()
{
    // Each control gets its design rectangle now, and layout_ records the same rectangle with its
    // anchors for later resizes.
    const auto place = [this](QWidget* control, QRect bounds, unsigned anchors) {
        control->setGeometry(bounds);
        layout_.Add(control, bounds, anchors);
    };

    filesListbox_ = new QTreeWidget(this);
    filesListbox_->setObjectName(QStringLiteral("filesListbox"));
    filesListbox_->setColumnCount(3);
    // The three captions start empty; Event_Open sets the real ones.
    filesListbox_->setHeaderLabels({QString(), QString(), QString()});
    filesListbox_->setRootIsDecorated(false);
    filesListbox_->setItemsExpandable(false);
    filesListbox_->setSortingEnabled(false);
    filesListbox_->setSelectionMode(QAbstractItemView::SingleSelection);
    filesListbox_->setDragEnabled(false);
    filesListbox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    filesListbox_->header()->setSectionsMovable(false);
    // The times as wide as they are; the name takes the rest of the list.
    fileColumns_ = new ListColumns(filesListbox_, {}, 0);
    // The list is anchored left, top and bottom. It gains height as the dialog grows, while its
    // width stays the same.
    place(filesListbox_, {20, 20, 650, 380}, AnchorLeft | AnchorTop | AnchorBottom);

    addFilesPushButton_ = NewButton(this, "AddFilesPushButton", QStringLiteral("Add I/Q File(s)"));
    place(addFilesPushButton_, {682, 48, 129, 20}, kTopRight);
    connect(addFilesPushButton_, &QPushButton::clicked, this, [this] { AddFilesPushButton_Action(); });

    cancelPushButton_ = NewButton(this, "cancelPushButton", QStringLiteral("Cancel"));
    place(cancelPushButton_, {834, 380, 80, 20}, kRightBottom);
    connect(cancelPushButton_, &QPushButton::clicked, this, [this] { cancelPushButton_Action(); });

    clearFilesPushButton_ = NewButton(this, "clearFilesPushButton", QStringLiteral("Clear I/Q File(s)"));
    place(clearFilesPushButton_, {682, 79, 129, 20}, kTopRight);
    connect(clearFilesPushButton_, &QPushButton::clicked, this, [this] { clearFilesPushButton_Action(); });

    freqRangeLabel_ = NewLabel(this, "freqRangeLabel", QStringLiteral("-"));
    place(freqRangeLabel_, {686, 16, 260, 20}, kLeftTop);

    fftPopupMenu_ = new QComboBox(this);
    fftPopupMenu_->setObjectName(QStringLiteral("fftPopupMenu"));
    // These are the ten FFT lengths, defaulting to the first. Event_Open then selects the stored
    // index.
    fftPopupMenu_->addItems({"64K", "128K", "256K", "512K", "1M", "2M", "4M", "8M", "16M", "32M"});
    fftPopupMenu_->setCurrentIndex(0);
    place(fftPopupMenu_, {801, 111, 80, 20}, kTopRight);

    label1_ = NewLabel(this, "Label1", QStringLiteral("FFT Length:"));
    place(label1_, {682, 112, 80, 20}, kTopRight);
    label7_ = NewLabel(this, "Label7", QStringLiteral("Sample clock error:"), true);
    place(label7_, {682, 146, 123, 20}, kLeftTop);
    // Far wider than the window: only its left end, with the text, shows.
    label8_ = NewLabel(this, "Label8", QStringLiteral("ppm"), true);
    place(label8_, {893, 146, 3035, 20}, kLeftTop);

    ppmTextField_ = NewField(this, "ppmTextField");
    place(ppmTextField_, {801, 145, 80, 22}, kLeftTop);

    checkBoxDeleteWhenFinished_ = new QCheckBox(QStringLiteral("Delete when finished processing"), this);
    checkBoxDeleteWhenFinished_->setObjectName(QStringLiteral("CheckBoxDeleteWhenFInished"));
    checkBoxDeleteWhenFinished_->setChecked(false);
    place(checkBoxDeleteWhenFinished_, {682, 178, 240, 20}, kLeftTop);
    // The checkbox is hidden but stays connected, and Event_Open still sets it from the settings.
    checkBoxDeleteWhenFinished_->setVisible(false);
    connect(checkBoxDeleteWhenFinished_, &QCheckBox::toggled, this, [this] { CheckBoxDeleteWhenFInished_Action(); });

    label9_ = NewLabel(this, "Label9", QStringLiteral("Data offset:"));
    place(label9_, {682, 209, 100, 20}, kLeftTop);
    textFieldByteOffset_ = NewField(this, "TextFieldByteOffset");
    place(textFieldByteOffset_, {811, 209, 80, 22}, kLeftTop);

    processPushButton_ = NewButton(this, "processPushButton", QStringLiteral("Process"));
    // Autodefault is off on every button, so Return in a field presses Process.
    processPushButton_->setDefault(true);
    place(processPushButton_, {682, 380, 129, 20}, kRightBottom);
    connect(processPushButton_, &QPushButton::clicked, this, [this] { processPushButton_Action(); });

    setOutputFilePushButton_ = NewButton(this, "setOutputFilePushButton", QStringLiteral("Set Output File"));
    place(setOutputFilePushButton_, {682, 316, 131, 20}, kTopRight);
    connect(setOutputFilePushButton_, &QPushButton::clicked, this, [this] { setOutputFilePushButton_Action(); });

    pushButtonSetFreqs_ = NewButton(this, "PushButtonSetFreqs", QStringLiteral("Set Freq File"));
    place(pushButtonSetFreqs_, {682, 241, 111, 20}, kLeftTop);
    connect(pushButtonSetFreqs_, &QPushButton::clicked, this, [this] { PushButtonSetFreqs_Action(); });

    outputFileLabel_ = NewLabel<ElidedLabel>(this, "outputFileLabel", QStringLiteral("-"));
    place(outputFileLabel_, {682, 348, 223, 20}, kTopRight);

    label10_ = NewLabel(this, "Label10", QStringLiteral("Width:"));
    place(label10_, {682, 273, 60, 20}, kLeftTop);
    textFieldFrequencyWidth_ = NewField(this, "TextFieldFrequencyWidth");
    place(textFieldFrequencyWidth_, {811, 272, 80, 22}, kLeftTop);
    label11_ = NewLabel(this, "Label11", QStringLiteral("Hz"));
    place(label11_, {903, 273, 30, 20}, kLeftTop);
    textFieldUtcOffset_ = NewField(this, "TextFieldUtcOffset");
    // The UTC offset field and its label sit on the Set Freq File row (y 240), although they are
    // created after the Width row.
    place(textFieldUtcOffset_, {811, 240, 40, 22}, kLeftTop);
    label12_ = NewLabel(this, "Label12", QStringLiteral("UTC offset"));
    place(label12_, {863, 241, 75, 20}, kLeftTop);
}

// Twelve controls are chained in the listed order. The hidden checkbox and the labels are not
// among them.
void WindowSelectIQFiles::SetTabOrder()
{
    // Labels take no focus and the hidden box is passed over.
    for (QLabel* label : findChildren<QLabel*>())
        label->setFocusPolicy(Qt::NoFocus);
    const QWidget* order[] = {filesListbox_,       addFilesPushButton_,     cancelPushButton_,   clearFilesPushButton_,
                              fftPopupMenu_,       ppmTextField_,           textFieldByteOffset_, processPushButton_,
                              setOutputFilePushButton_, pushButtonSetFreqs_, textFieldFrequencyWidth_,
                              textFieldUtcOffset_};
    // Each pair of neighbours is linked, giving 11 setTabOrder calls for 12 controls.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

// The base resize handling runs first, then layout_ repositions the controls for the new size.
void WindowSelectIQFiles::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layout_.Apply(event->size());
}
