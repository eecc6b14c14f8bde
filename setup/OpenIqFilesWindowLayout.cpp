// The setup dialog's frame and its 34 controls in creation order, each placed, captioned and
// set up before its event is bound, so no handler runs while the dialog is built.
#include "setup/OpenIqFilesWindow.h"

#include "setup/ElidedLabel.h"
#include "setup/ListColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Every control gets an object name and an absolute place in the fixed-size dialog; nothing here
// uses a layout manager.
template <typename Control>
Control* Named(Control* control, const char* name, QRect bounds)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(bounds);
    return control;
}

// Label may be ElidedLabel, whose constructor takes the same text and parent, so the output-file
// label is made here too.
template <class Label = QLabel>
Label* NewLabel(QWidget* parent, const char* name, QRect bounds, const QString& text, bool transparent = false)
{
    auto* label = Named(new Label(text, parent), name, bounds);
    // File names are shown as they are: rich text would load the pictures a name points at.
    label->setTextFormat(Qt::PlainText);
    // A transparent label lets the dialog's background show through; every other label fills its
    // box with the window colour.
    label->setAutoFillBackground(!transparent);
    QPalette palette = label->palette();
    // Text is always black, whatever the palette or style in use.
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    label->setPalette(palette);
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, QRect bounds, const QString& caption)
{
    auto* button = Named(new QPushButton(caption, parent), name, bounds);
    // Only the default button answers Return, whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NewField(QWidget* parent, const char* name, QRect bounds, const QString& text)
{
    return Named(new QLineEdit(text, parent), name, bounds);
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, QRect bounds, const QString& caption, bool checked = false)
{
    auto* box = Named(new QCheckBox(caption, parent), name, bounds);
    // Set before the caller binds a handler, so this first state runs no handler.
    box->setChecked(checked);
    return box;
}

QComboBox* NewPopup(QWidget* parent, const char* name, QRect bounds, const QStringList& items)
{
    auto* popup = Named(new QComboBox(parent), name, bounds);
    popup->addItems(items);
    // Set before the caller binds a handler, so the first selection runs no change handler.
    popup->setCurrentIndex(0);
    return popup;
}

QTreeWidget* NewListBox(QWidget* parent, const char* name, QRect bounds)
{
    auto* list = Named(new QTreeWidget(parent), name, bounds);
    // Columns are the file name, the starting time and the ending time; Event_Open gives them
    // their headings.
    list->setColumnCount(3);
    list->setHeaderLabels({QString(), QString(), QString()});
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Qt's own sorting stays off: a click on a heading goes to filesListbox_SortColumn, bound in
    // _CreateControls0, while the header stays clickable.
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = list->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    // "60%,20%,20%" of the list's width, until the first rows are listed.
    const int width = bounds.width();
    // For a 653-pixel list this gives 391, 130 and 130 pixels, since each product is cut to a
    // whole number.
    list->setColumnWidth(0, width * 60 / 100);
    list->setColumnWidth(1, width * 20 / 100);
    list->setColumnWidth(2, width * 20 / 100);
    return list;
}

} // namespace

void OpenIqFilesWindow::Layout()
{
    setObjectName(QStringLiteral("OpenIqFilesWindow"));
    setWindowTitle(QStringLiteral("Open I/Q Recording Files"));
    // Only the title and the close box show: the custom hint drops minimise and maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Not modal, so the main window stays usable while the dialog is open.
    setModal(false);
    // Fixed at 956 by 577, the size every control's place assumes.
    setFixedSize(Width, Height);
    // Every close destroys the dialog, which also clears the single instance.
    setAttribute(Qt::WA_DeleteOnClose);
}

void OpenIqFilesWindow::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    // The tab order comes after both halves, once every control it names exists.
    SetTabOrder();
}

void OpenIqFilesWindow::_CreateControls0()
{
    filesListbox_ = NewListBox(this, "filesListbox", {20, 14, 653, 503});
    // Each time column at least its fifth of the list, as first laid out; the name the rest.
    fileColumns_ = new ListColumns(filesListbox_, {0, 653 / 5, 653 / 5}, 0);
    connect(filesListbox_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { filesListbox_SortColumn(column); });

    fftPopupMenu_ = NewPopup(this, "fftPopupMenu", {804, 157, 80, 20},
                             {"64K", "128K", "256K", "512K", "1M", "2M", "4M", "8M", "16M", "32M"});
    connect(fftPopupMenu_, &QComboBox::currentIndexChanged, this, [this] { fftPopupMenu_Change(); });

    processPushButton_ = NewButton(this, "processPushButton", {685, 497, 80, 20}, QStringLiteral("Process"));
    // The default button: Return starts Process from anywhere in the dialog.
    processPushButton_->setDefault(true);
    connect(processPushButton_, &QPushButton::clicked, this, [this] { processPushButton_Action(); });

    cancelPushButton_ = NewButton(this, "cancelPushButton", {804, 497, 80, 20}, QStringLiteral("Cancel"));
    connect(cancelPushButton_, &QPushButton::clicked, this, [this] { cancelPushButton_Action(); });

    addFilesPushButton_ = NewButton(this, "AddFilesPushButton", {686, 14, 80, 20}, QStringLiteral("Add File(s)"));
    connect(addFilesPushButton_, &QPushButton::clicked, this, [this] { AddFilesPushButton_Action(); });

    clearFilesPushButton_ = NewButton(this, "clearFilesPushButton", {812, 14, 80, 20}, QStringLiteral("Clear Files"));
    connect(clearFilesPushButton_, &QPushButton::clicked, this, [this] { clearFilesPushButton_Action(); });

    label1_ = NewLabel(this, "Label1", {685, 158, 80, 20}, QStringLiteral("FFT Length:"));
    // No handler is bound to this field; Process and the close read its text.
    freqWidthTextField_ = NewField(this, "freqWidthTextField", {804, 189, 80, 22}, QStringLiteral("100"));
    label2_ = NewLabel(this, "Label2", {685, 190, 107, 20}, QStringLiteral("Frequency Width:"));
    label3_ = NewLabel(this, "Label3", {896, 189, 19, 20}, QStringLiteral("Hz"));
    label4_ = NewLabel(this, "Label4", {685, 223, 100, 20}, QStringLiteral("Display Width:"));

    displayWidthTextField_ = NewField(this, "displayWidthTextField", {804, 223, 80, 22}, QStringLiteral("1024"));
    connect(displayWidthTextField_, &QLineEdit::textChanged, this, [this] { displayWidthTextField_TextChange(); });

    label5_ = NewLabel(this, "Label5", {896, 223, 47, 20}, QStringLiteral("Pixels"));

    setOutputFilePushButton_ =
        NewButton(this, "setOutputFilePushButton", {686, 76, 131, 20}, QStringLiteral("Set Output File"));
    connect(setOutputFilePushButton_, &QPushButton::clicked, this, [this] { setOutputFilePushButton_Action(); });

    // Shows "-" until an output file is chosen; a long path is shortened in the middle.
    outputFileLabel_ = NewLabel<ElidedLabel>(this, "outputFileLabel", {685, 102, 223, 20}, QStringLiteral("-"));

    // A program's change of a box raises its handler as a click does (toggled, not clicked).
    kHz9CheckBox_ = NewCheckBox(this, "kHz9CheckBox", {685, 319, 124, 20}, QStringLiteral("9 kHz Channels"));
    connect(kHz9CheckBox_, &QCheckBox::toggled, this, [this] { kHz9CheckBox_Action(); });

    // Starts checked, but Event_Open sets it from the settings while its handler is blocked.
    kHz10CheckBox_ = NewCheckBox(this, "kHz10CheckBox", {814, 319, 142, 20}, QStringLiteral("10 kHz Channels"), true);
    connect(kHz10CheckBox_, &QCheckBox::toggled, this, [this] { kHz10CheckBox_Action(); });

    freqRangeLabel_ = NewLabel(this, "freqRangeLabel", {686, 46, 260, 20}, QStringLiteral("-"));

    customChannelsCheckBox_ =
        NewCheckBox(this, "customChannelsCheckBox", {685, 351, 134, 20}, QStringLiteral("Custom Channels"));
    connect(customChannelsCheckBox_, &QCheckBox::toggled, this, [this] { customChannelsCheckBox_Action(); });

    ndbCheckBox_ = NewCheckBox(this, "ndbCheckBox", {820, 351, 55, 20}, QStringLiteral("NDB"));
    connect(ndbCheckBox_, &QCheckBox::toggled, this, [this] { ndbCheckBox_Action(); });

    speedupPopupMenu_ = NewPopup(this, "speedupPopupMenu", {804, 125, 80, 20},
                                 {"1", "2", "4", "8", "16", "32", "64", "1/2", "1/4", "1/8"});
    connect(speedupPopupMenu_, &QComboBox::currentIndexChanged, this, [this] { speedupPopupMenu_Change(); });

    label6_ = NewLabel(this, "Label6", {685, 125, 100, 20}, QStringLiteral("Speedup:"));
    label7_ = NewLabel(this, "Label7", {685, 255, 123, 20}, QStringLiteral("Sample clock error:"), true);
    // Empty until Event_Open fills it from the settings.
    ppmTextField_ = NewField(this, "ppmTextField", {804, 254, 80, 22}, QString());
    // Far wider than the dialog, whose edge cuts it.
    label8_ = NewLabel(this, "Label8", {896, 255, 3035, 20}, QStringLiteral("ppm"), true);

    checkBoxDeleteWhenFinished_ = NewCheckBox(this, "CheckBoxDeleteWhenFInished", {685, 383, 240, 20},
                                              QStringLiteral("Delete when finished processing"));
    connect(checkBoxDeleteWhenFinished_, &QCheckBox::toggled, this, [this] { CheckBoxDeleteWhenFInished_Action(); });

    label9_ = NewLabel(this, "Label9", {685, 415, 100, 20}, QStringLiteral("Data offset:"));
    // No handler is bound: Process reads the offset text when it runs.
    textFieldByteOffset_ = NewField(this, "TextFieldByteOffset", {804, 414, 80, 22}, QString());
    // The notes line spans the dialog under the list and starts as "-".
    labelNotes_ = NewLabel(this, "LabelNotes", {20, 537, 923, 20}, QStringLiteral("-"));
    // No handler is bound: the close and Process read this box.
    checkBoxAutoSetOutputName_ =
        NewCheckBox(this, "CheckBoxAutoSetOutputName", {841, 76, 100, 20}, QStringLiteral("Auto Set"));
}

void OpenIqFilesWindow::_CreateControls1()
{
    labelIqChannelNumber_ = NewLabel(this, "LabelIqChannelNumber", {685, 447, 105, 20}, QStringLiteral("I/Q File Channel:"));
    // The channel label and pop-up start disabled, and nothing in this file enables them.
    labelIqChannelNumber_->setEnabled(false);
    iqChannelNumberPopupMenu_ = NewPopup(this, "iqChannelNumberPopupMenu", {804, 446, 80, 20}, {"1", "2"});
    iqChannelNumberPopupMenu_->setEnabled(false);

    checkBoxAutoCalcSampleRate_ = NewCheckBox(this, "CheckBoxAutoCalcSampleRate", {685, 287, 241, 20},
                                              QStringLiteral("Auto calculate sample rate"));
    connect(checkBoxAutoCalcSampleRate_, &QCheckBox::toggled, this, [this] { CheckBoxAutoCalcSampleRate_Action(); });

    checkBoxNoaa_ = NewCheckBox(this, "CheckBoxNoaa", {887, 351, 47, 20}, QStringLiteral("WX"));
    connect(checkBoxNoaa_, &QCheckBox::toggled, this, [this] { CheckBoxNoaa_Action(); });
}

void OpenIqFilesWindow::SetTabOrder()
{
    // Labels are left out, so Tab moves only among the 21 controls a user can act on.
    QWidget* const order[] = {
        filesListbox_, addFilesPushButton_, clearFilesPushButton_, setOutputFilePushButton_,
        checkBoxAutoSetOutputName_, speedupPopupMenu_, fftPopupMenu_, freqWidthTextField_, displayWidthTextField_,
        ppmTextField_, kHz9CheckBox_, kHz10CheckBox_, customChannelsCheckBox_, ndbCheckBox_,
        checkBoxDeleteWhenFinished_, textFieldByteOffset_, processPushButton_, cancelPushButton_,
        iqChannelNumberPopupMenu_, checkBoxAutoCalcSampleRate_, checkBoxNoaa_,
    };
    // Each pair links a control to the one that follows it, so Tab walks the array from first to
    // last.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}
