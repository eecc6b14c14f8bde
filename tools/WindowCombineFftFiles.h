// The combine window: "Set File 1", "Set File 2" and "Set Output" choose the two FFT files
// and the new one, "Start" queues the merge, and a 100 ms timer copies one file per tick
// into the log below. The merge itself is CombineFftFiles; this adds the dialogs, labels,
// the log and the timer. One at most is open; closing it drops the copies still waiting.
#pragma once

#include "tools/CombineFftFiles.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AnchoredLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

class WindowCombineFftFiles : public QWidget {
    Q_OBJECT

public:
    static constexpr int Width = 600;
    static constexpr int Height = 504;
    // The log is scrolled this far after each copy: its end.
    static constexpr int ScrollToEnd = 999999;

    // The open window, or a new one, shown at once.
    static WindowCombineFftFiles* Instance();
    // The open window, or nullptr; never makes one.
    static WindowCombineFftFiles* Existing();
    ~WindowCombineFftFiles() override;

    // Called on every menu request; does nothing.
    void init() { }

    // The file dialogs; tests put their own in. An empty answer means cancelled.
    std::function<QString(const QString& prompt)> chooseFftFile;
    std::function<QString(const QString& prompt, const QString& suggestedName)> chooseOutputFile;

    CombineFftFiles& Merge() { return merge_; }

    // ---- Controls -----------------------------------------------------------------------
    QPushButton* PushButton1() const { return pushButton1_; }
    QPushButton* PushButton2() const { return pushButton2_; }
    QLabel* LabelFile1() const { return labelFile1_; }
    QLabel* LabelFile2() const { return labelFile2_; }
    QPushButton* PushButton3() const { return pushButton3_; }
    QTextEdit* TextArea1() const { return textArea1_; }
    QPushButton* PushButton4() const { return pushButton4_; }
    QLabel* LabelFileOutput() const { return labelFileOutput_; }
    QTimer* Timer1() const { return timer1_; }

    // ---- Handlers -----------------------------------------------------------------------
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void Timer1_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WindowCombineFftFiles();
    void Layout();
    void CreateControls();
    void _CreateControls0();

    void ChooseFftFile(int which, const QString& prompt, QLabel* label);
    void ApplyStartRule();
    void AppendToLog(const QString& text);

    static QPointer<WindowCombineFftFiles> instance_;

    CombineFftFiles merge_;
    std::unique_ptr<AnchoredLayout> anchors_;
    QPushButton* pushButton1_ = nullptr;
    QPushButton* pushButton2_ = nullptr;
    QLabel* labelFile1_ = nullptr;
    QLabel* labelFile2_ = nullptr;
    QPushButton* pushButton3_ = nullptr;
    QTextEdit* textArea1_ = nullptr;
    QPushButton* pushButton4_ = nullptr;
    QLabel* labelFileOutput_ = nullptr;
    QTimer* timer1_ = nullptr;
};

// Makes File > Combine FFT Files... open the window.
void RegisterCombineWindow();
