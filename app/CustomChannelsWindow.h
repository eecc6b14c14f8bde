// The Custom Channels window: the user's own channel list as free text. It stores and parses
// nothing; Set hands the text to whoever takes it (the processing setup dialog) and closes.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class QTextEdit;

// The text with every character from code point 128 on replaced by one line end.
QString ReplaceNonAsciiByLineEnds(const QString& text);

class CustomChannelsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 600;
    static constexpr int Height = 400;

    // The open window, or a new one loaded from App.customCarrierString (not yet shown).
    static CustomChannelsWindow* Instance();
    // The open window, or nullptr.
    static CustomChannelsWindow* Existing();

    // Where Set sends the text; the layer above installs it (the setup dialog's own accessor
    // and customCarrierText), as the application layer cannot reach that dialog.
    using TextReceiver = std::function<void(const QString&)>;
    static void SetTextReceiver(TextReceiver receiver);

    QTextEdit* TextArea1() const { return textArea1_; }
    QPushButton* PushButton1() const { return pushButton1_; }

    void PushButton1_Action();

private:
    CustomChannelsWindow();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void Event_Open();

    QTextEdit* textArea1_ = nullptr;
    QPushButton* pushButton1_ = nullptr;

    static QPointer<CustomChannelsWindow> instance_;
};
