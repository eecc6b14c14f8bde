/*
 * Shows the application's custom carrier string as editable plain text in a single window, and
 * passes whatever the user has typed to a receiver when Set is pressed. Instance builds the window
 * on demand. Because the window deletes itself on close, the QPointer instance_ goes null, and the
 * next Instance builds a fresh window that reloads the text. The constructor has to run Layout,
 * then CreateControls, then Event_Open, because Event_Open writes into the text area that
 * CreateControls makes.
 */
#include "app/CustomChannelsWindow.h"

#include "app/App.h"
#include "platform/LineEnd.h"

#include <QPushButton>
#include <QTextEdit>

QPointer<CustomChannelsWindow> CustomChannelsWindow::instance_;

namespace {
CustomChannelsWindow::TextReceiver& Receiver()
{
    // A function-local static exists before its first use, whatever order other files initialise
    // in, and it outlives every window.
    static CustomChannelsWindow::TextReceiver receiver;
    return receiver;
}
} // namespace

QString ReplaceNonAsciiByLineEnds(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // By code point, so a character outside the BMP (two UTF-16 units) is one line end.
    for (const char32_t c : text.toUcs4()) {
        if (c < 128)
            out += QChar(char16_t(c));
        else
            out += kLineEnd;
    }
    return out;
}

CustomChannelsWindow* CustomChannelsWindow::Instance()
{
    if (!instance_)
        instance_ = new CustomChannelsWindow;
    return instance_;
}

CustomChannelsWindow* CustomChannelsWindow::Existing() { return instance_; }

// This replaces any receiver installed before it. An empty function means Set only closes the
// window.
void CustomChannelsWindow::SetTextReceiver(TextReceiver receiver) { Receiver() = std::move(receiver); }

CustomChannelsWindow::CustomChannelsWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("CustomChannelsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    Event_Open();
}

void CustomChannelsWindow::Layout()
{
    setWindowTitle(QStringLiteral("Custom Channels "));
    // Set is the way out: no close, minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Width, Height);
}

void CustomChannelsWindow::CreateControls() { _CreateControls0(); }

void CustomChannelsWindow::_CreateControls0()
{
    textArea1_ = new QTextEdit(this);
    textArea1_->setObjectName(QStringLiteral("TextArea1"));
    textArea1_->setGeometry(0, 0, 600, 345);
    textArea1_->setAcceptRichText(true);
    textArea1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textArea1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textArea1_->setTabChangesFocus(true);

    pushButton1_ = new QPushButton(QStringLiteral("Set"), this);
    pushButton1_->setObjectName(QStringLiteral("PushButton1"));
    pushButton1_->setGeometry(260, 360, 80, 20);
    pushButton1_->setAutoDefault(false);
    connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    setTabOrder(textArea1_, pushButton1_);
}

void CustomChannelsWindow::Event_Open()
{
    const App* app = App::Instance();
    // Without an App, the text area starts empty.
    textArea1_->setPlainText(app ? ReplaceNonAsciiByLineEnds(app->customCarrierString) : QString());
}

void CustomChannelsWindow::PushButton1_Action()
{
    // Styling stays behind; the receiver gets the text as typed.
    const QString text = textArea1_->toPlainText();
    // An empty std::function tests false, so the text is dropped.
    if (const TextReceiver& receiver = Receiver())
        receiver(text);
    // Closing deletes the window, which resets instance_.
    close();
}
