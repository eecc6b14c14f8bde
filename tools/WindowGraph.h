// The signal and noise graph window: one row of fields along the top and the chart below.
// It shows the shared menu bar and handles no menu item itself. Its logic lives in
// WindowGraphState; the window keeps the fields' texts and the state in step and shows the
// chart that MakeGraph renders.
#pragma once

#include "tools/AnchoredContent.h"
#include "tools/WindowGraphState.h"

#include <QImage>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class GraphCanvas;

class WindowGraph : public QMainWindow {
    Q_OBJECT

public:
    // The open graph window unchanged (not raised), or a new one, shown and opened.
    static WindowGraph* Instance();
    // The open graph window, or nullptr.
    static WindowGraph* Existing();
    ~WindowGraph() override;

    static constexpr int DefaultWidth = 1002;
    static constexpr int DefaultHeight = 600;

    // ---- Controls ------------------------------------------------------------------------------
    QLabel* Label1() const { return label1_; }
    QLineEdit* TextFieldGraphFreq() const { return textFieldGraphFreq_; }
    QLineEdit* TextFieldGraphWidth() const { return textFieldGraphWidth_; }
    QLabel* LabelGraphFreq() const { return labelGraphFreq_; }
    QLabel* Label3() const { return label3_; }
    QLabel* LabelWidth() const { return labelWidth_; }
    QPushButton* PushButtonUpdate() const { return pushButtonUpdate_; }
    GraphCanvas* Canvas1() const { return canvas1_; }
    QLineEdit* TextFieldNoiseFreq() const { return textFieldNoiseFreq_; }
    QLabel* LabelNoiseFreq() const { return labelNoiseFreq_; }
    QLabel* Label4() const { return label4_; }
    // The area the controls sit on; its size is the window's content size.
    QWidget* ContentArea() const { return content_; }

    // The shared menu bar's item of that name (and Index), as the window's bar shows it;
    // nullptr when the bar holds none. Raises the nil-object error while no bar is installed.
    QAction* MenuItem(const QString& name) const;
    QAction* MenuItem(const QString& name, int64_t index) const;

    // ---- The graph -----------------------------------------------------------------------------
    const WindowGraphState& State() const { return state_; }
    const QImage& graphPic() const { return graphPic_; }

    // The waterfall view's hand-off: the shown channel, held by reference until the next init.
    void init(double displayWidth, double freqWidthHz, int64_t lines, double centreKHz,
              const SharedMemoryBlock& times, int64_t timesLength, const SharedMemoryBlock& levels);
    // Puts the frequency into its field, then DoUpdate, MakeGraph and a repaint.
    void SetSignal(double kHz);
    void SetNoise(double kHz);
    // Renders both series at the canvas's size into graphPic.
    void MakeGraph();

    // Handlers.
    void TextFieldGraphFreq_TextChange();
    void TextFieldGraphWidth_TextChange();
    void PushButtonUpdate_Action();
    void TextFieldNoiseFreq_TextChange();

private:
    WindowGraph();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void ConnectControls();
    void Event_Open();
    // Labels and title from the state.
    void ShowTexts();
    // Widens a label that its text does not fit, moving what follows it on the row along.
    void FitTopRow();
    // Sets a field's text and runs its handler even when the text does not change, which
    // QLineEdit reports no change for.
    void SetFieldText(QLineEdit* field, const QString& text, void (WindowGraph::*handler)());
    void Redraw();

    WindowGraphState state_;
    QImage graphPic_;
    AnchoredContent* content_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* textFieldGraphFreq_ = nullptr;
    QLineEdit* textFieldGraphWidth_ = nullptr;
    QLabel* labelGraphFreq_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* labelWidth_ = nullptr;
    QPushButton* pushButtonUpdate_ = nullptr;
    GraphCanvas* canvas1_ = nullptr;
    QLineEdit* textFieldNoiseFreq_ = nullptr;
    QLabel* labelNoiseFreq_ = nullptr;
    QLabel* label4_ = nullptr;
};
