/*
 * Keeps a single Preferences window through a guarded pointer. Instance builds a parentless window
 * with delete-on-close. The constructor sets the frame, creates the controls and then fills them
 * from the application object. Closing the window stores the six fields into the application
 * object once. The timestamp colour bypasses this path: a confirmed pick goes straight into the
 * application object, and the swatch repaints from there.
 */
#include "app/WindowPreferences.h"

#include "app/App.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

// QPointer turns null when the closed window deletes itself, so the next Instance builds a fresh
// window.
QPointer<WindowPreferences> WindowPreferences::instance_;

CanvasTimestampColor::CanvasTimestampColor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CanvasTimestampColor"));
    setFocusPolicy(Qt::NoFocus);
}

// Paints the application's current timestamp colour, or white when there is no application object.
void CanvasTimestampColor::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    const App* app = App::Instance();
    g.fillRect(rect(), app ? app->prefsTimestampColor : QColor(Qt::white));
}

// Forwards a press to the window through the callback, if one is set.
void CanvasTimestampColor::mousePressEvent(QMouseEvent*)
{
    if (mouseDown)
        mouseDown();
}

// A function-local static returned by reference, so assigning to it replaces the picker for every
// later call. An invalid colour from the dialog means it was cancelled.
std::function<std::optional<QColor>(const QColor&)>& WindowPreferences::ChooseColor()
{
    static std::function<std::optional<QColor>(const QColor&)> choose = [](const QColor& start) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(start, nullptr, QStringLiteral("Select a Color"));
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
    return choose;
}

WindowPreferences* WindowPreferences::Instance()
{
    if (!instance_)
        instance_ = new WindowPreferences;
    return instance_;
}

WindowPreferences* WindowPreferences::Existing() { return instance_; }

// Event_Open runs last because it writes into the controls that CreateControls makes.
WindowPreferences::WindowPreferences() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("WindowPreferences"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    Event_Open();
}

void WindowPreferences::Layout()
{
    setWindowTitle(QStringLiteral("Preferences"));
    // CustomizeWindowHint drops the default frame buttons, and the listed hints bring back only
    // the title and the close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Width, Height);
}

void WindowPreferences::CreateControls() { _CreateControls0(); }

void WindowPreferences::_CreateControls0()
{
    const auto label = [this](const char* name, const QString& text, QRect bounds) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(bounds);
        return l;
    };
    const auto field = [this](const char* name, QRect bounds) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(bounds);
        return f;
    };
    const auto checkBox = [this](const char* name, const QString& caption, QRect bounds) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(bounds);
        return c;
    };
    label1_ = label("Label1", QStringLiteral("CSV Decimal Separator:"), {27, 54, 144, 20});
    // Hidden, yet still filled by Event_Open and read by Fields, so its text is stored like the
    // others.
    label1_->hide();
    label2_ = label("Label2", QStringLiteral("CSV Group Separator:"), {27, 21, 136, 20});
    separatorDecimal_ = field("TextFieldSeparatorDecimal", {175, 53, 50, 22});
    separatorDecimal_->hide();
    separatorGroup_ = field("TextFieldSeparatorGroup", {175, 20, 50, 22});
    label3_ = label("Label3", QStringLiteral("Timestamp Color:"), {311, 21, 117, 20});
    // Qualified with "::" because the member function CanvasTimestampColor hides the class name
    // inside this class.
    swatch_ = new ::CanvasTimestampColor(this);
    swatch_->setGeometry(450, 20, 50, 22);
    // Capturing this is sound because the swatch is a child and is destroyed with the window.
    swatch_->mouseDown = [this] { CanvasTimestampColor_MouseDown(); };
    dontWarn_ = checkBox("CheckBoxDontWarn", QStringLiteral("Don't warn if I/Q files already processed"),
                         {311, 54, 279, 20});
    newVersion_ = checkBox("CheckBoxNewVersion", QStringLiteral("Check for new versions"), {311, 86, 202, 20});
    label12_ = label("Label12", QStringLiteral("UTC offset Hours:"), {27, 87, 120, 20});
    utcOffset_ = field("TextFieldUtcOffset", {175, 86, 50, 22});
    label15_ = label("Label15", QStringLiteral("Bandwidth:"), {27, 119, 74, 20});
    label16_ = label("Label16", QStringLiteral("% of sample rate (blank=default)"), {237, 120, 212, 20});
    bandwidthPercent_ = field("TextFieldBandwidthPercent", {175, 118, 50, 22});

    // Chains each control to the next one. Labels and the swatch stay out of the chain.
    QWidget* order[] = {separatorDecimal_, separatorGroup_, dontWarn_, newVersion_, utcOffset_, bandwidthPercent_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void WindowPreferences::Event_Open()
{
    const App* app = App::Instance();
    // Without an application object the fields stay empty.
    if (!app)
        return;
    const PreferencesFields f = PreferencesFields::Shown(*app);
    separatorDecimal_->setText(f.separatorDecimal);
    separatorGroup_->setText(f.separatorGroup);
    dontWarn_->setChecked(f.dontWarn);
    newVersion_->setChecked(f.newVersion);
    utcOffset_->setText(f.utcOffset);
    bandwidthPercent_->setText(f.bandwidthPercent);
}

PreferencesFields WindowPreferences::Fields() const
{
    PreferencesFields f;
    f.separatorDecimal = separatorDecimal_->text();
    f.separatorGroup = separatorGroup_->text();
    f.dontWarn = dontWarn_->isChecked();
    f.newVersion = newVersion_->isChecked();
    f.utcOffset = utcOffset_->text();
    f.bandwidthPercent = bandwidthPercent_->text();
    return f;
}

void WindowPreferences::Event_CancelClose()
{
    // The flag makes the store happen at most once, even when this is called directly before the
    // window closes.
    if (stored_)
        return;
    stored_ = true;
    if (App* app = App::Instance())
        Fields().StoreInto(*app);
}

// The close is always accepted, so storing the fields is the only thing that happens on closing.
void WindowPreferences::closeEvent(QCloseEvent* event)
{
    Event_CancelClose();
    event->accept();
}

void WindowPreferences::CanvasTimestampColor_MouseDown()
{
    App* app = App::Instance();
    if (!app)
        return;
    // The picker starts at the current colour, and cancelling leaves it unchanged.
    if (const std::optional<QColor> chosen = ChooseColor()(app->prefsTimestampColor))
        app->prefsTimestampColor = *chosen;
    // Repaints even after a cancel; the swatch draws from the application object.
    swatch_->update();
}
