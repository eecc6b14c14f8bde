// The "Generate CSV File" tool: steps the open FFT file's main window through a frequency
// list, one frequency per 100 ms tick, measuring each one's per-line peak, and writes the
// signal-strength CSV at the end. One at most is open; closing it deletes it, its timer and
// any unfinished run with it.
//   ProcessFreqListWindow.cpp        the single instance, the settings, the run's handlers
//   ProcessFreqListWindowLayout.cpp  the seven controls, their places and their wiring
// The run's logic is SignalStrengthRun, free of widgets.
#pragma once

#include "tools/SignalStrengthRun.h"
#include "tools/AnchoredContent.h"
#include "tools/ToolMenuItems.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class ProcessFreqListWindow : public QMainWindow, public ToolMenuItems {
    Q_OBJECT

public:
    static constexpr int Width = 615;
    static constexpr int Height = 700;

    // The open window, or a new one, laid out, loaded from the settings and shown.
    static ProcessFreqListWindow* Instance();
    // The open window, or nullptr; never makes one.
    static ProcessFreqListWindow* Existing();
    ~ProcessFreqListWindow() override;

    // ---- Controls ------------------------------------------------------------------------
    QLineEdit* TextFieldGraphWidth() const { return textFieldGraphWidth_; }
    QLabel* Label1() const { return label1_; }
    QPushButton* PushButton1() const { return pushButton1_; }
    QListWidget* Listbox1() const { return listbox1_; }
    QLabel* LabelWidth() const { return labelWidth_; }
    QTimer* TimerStateMachine() const { return timerStateMachine_; }
    QCheckBox* CheckBoxDrop() const { return checkBoxDrop_; }
    QWidget* ContentArea() const { return content_; }

    // ---- Handlers ------------------------------------------------------------------------
    void TextFieldGraphWidth_TextChange();
    void PushButton1_Action();
    void TimerStateMachine_Action();
    void CheckBoxDrop_Action();

    void SetWidth();
    void WriteFile();

    // The run: its list, its table and its place in the list.
    SignalStrengthRun run;

    // The file dialogs; tests and the probe put their own in. Empty text: cancelled.
    std::function<QString()> chooseListFile;
    std::function<QString()> chooseCsvFile;

private:
    ProcessFreqListWindow();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void Event_Open();
    void AddRows(const QStringList& rows);

    AnchoredContent* content_ = nullptr;
    QLineEdit* textFieldGraphWidth_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
    QListWidget* listbox1_ = nullptr;
    QLabel* labelWidth_ = nullptr;
    QTimer* timerStateMachine_ = nullptr;
    QCheckBox* checkBoxDrop_ = nullptr;

    QString listPath_;      // the run's frequency list, which its CSV may not replace
    bool inTick_ = false;   // a tick is running (perhaps waiting in a message box)

    static QPointer<ProcessFreqListWindow> instance_;
};
