/*
 * Builds the combine window's controls at fixed design positions and wires them to a
 * CombineFftFiles. The two file buttons and the output button pass the chosen paths to the merge
 * and enable Start once it reports ready. Start hands over to the merge, and a repeating timer
 * calls the merge's own tick, scrolling the log after every file copied, skipped or failed. The
 * merge calls back through two hooks set in the constructor: the main window's files and the log.
 */
#include "tools/WindowCombineFftFiles.h"

#include "app/App.h"
#include "app/SaveFileDialog.h"
#include "mainwindow/AnchoredLayout.h"
#include "mainwindow/MainWindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

// QPointer clears itself when the window is deleted, which WA_DeleteOnClose does on close, so the
// next Instance call builds a fresh window.
QPointer<WindowCombineFftFiles> WindowCombineFftFiles::instance_;

namespace {

QString FftFilter()
{
    // Without an application object the dialogs get an empty filter.
    const App* app = App::Instance();
    return app ? app->fftType.name : QString();
}

// The files the main window holds: the one it shows and the ones the runs going on write.
CombineFftFiles::FilesInUse MainWindowFiles()
{
    CombineFftFiles::FilesInUse inUse;
    // With no main window nothing counts as in use; otherwise the volume path and the virtual
    // file's path are both listed as shown.
    if (const MainWindow* main = MainWindow::Existing()) {
        if (main->fVirtualVolume)
            inUse.shown << main->fVirtualVolume->Path();
        if (main->fVirtualFile.IsValid())
            inUse.shown << main->fVirtualFile.NativePath();
        inUse.written << main->RunningOutputs();
    }
    return inUse;
}

template <typename Control> Control* Named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    // Neither auto-default nor default, so no button is taken as the window's default one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* NewLabel(QWidget* parent, const char* name)
{
    // The "Untitled" text stays until a file is chosen for that label.
    auto* label = Named(new QLabel(QStringLiteral("Untitled"), parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    label->setPalette(palette);
    return label;
}

QTextEdit* NewTextArea(QWidget* parent, const char* name)
{
    auto* area = Named(new QTextEdit(parent), name);
    // The log accepts typing, which is why AppendToLog writes at the document's end and not at the
    // caret.
    area->setReadOnly(false);
    area->setAcceptRichText(true);
    area->setTabChangesFocus(true);
    area->setLineWrapMode(QTextEdit::WidgetWidth);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::StyledPanel);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    area->setPalette(palette);
    return area;
}

} // namespace

WindowCombineFftFiles* WindowCombineFftFiles::Instance()
{
    if (!instance_) {
        instance_ = new WindowCombineFftFiles;
        instance_->show();
    }
    return instance_;
}

WindowCombineFftFiles* WindowCombineFftFiles::Existing() { return instance_; }

WindowCombineFftFiles::WindowCombineFftFiles()
    : QWidget(nullptr)
    , anchors_(std::make_unique<AnchoredLayout>(QSize(Width, Height)))
{
    // The anchored layout already holds the 600 x 504 design size; each control is then registered
    // at its design bounds, and resizeEvent moves them from there.
    Layout();
    CreateControls();
    chooseFftFile
        = [this](const QString& prompt) { return QFileDialog::getOpenFileName(this, prompt, QString(), FftFilter()); };
    chooseOutputFile = [this](const QString& prompt, const QString& suggestedName) {
        return SaveFileDialog::Choose(this, prompt, suggestedName, FftFilter(), QStringLiteral("fft"));
    };
    // A function rather than a list, so every call reads the main window's files as they are at
    // that moment.
    merge_.filesInUse = MainWindowFiles;
    merge_.appendLog = [this](const QString& text) { AppendToLog(text); };
}

WindowCombineFftFiles::~WindowCombineFftFiles() = default;

void WindowCombineFftFiles::Layout()
{
    setObjectName(QStringLiteral("WindowCombineFftFiles"));
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Width, Height);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void WindowCombineFftFiles::CreateControls() { _CreateControls0(); }

void WindowCombineFftFiles::_CreateControls0()
{
    // Sets the geometry and records the same bounds with the anchors, so the first resize starts
    // from the placed layout.
    const auto place = [this](QWidget* control, QRect bounds, unsigned anchors) {
        control->setGeometry(bounds);
        anchors_->Add(control, bounds, anchors);
    };
    const unsigned leftTop = AnchorLeft | AnchorTop;

    pushButton1_ = NewButton(this, "PushButton1", QStringLiteral("Set File 1"));
    place(pushButton1_, {20, 20, 80, 20}, leftTop);
    connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    pushButton2_ = NewButton(this, "PushButton2", QStringLiteral("Set File 2"));
    place(pushButton2_, {20, 52, 80, 20}, leftTop);
    connect(pushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    labelFile1_ = NewLabel(this, "LabelFile1");
    place(labelFile1_, {112, 20, 468, 20}, leftTop);

    labelFile2_ = NewLabel(this, "LabelFile2");
    place(labelFile2_, {112, 52, 468, 20}, leftTop);

    pushButton3_ = NewButton(this, "PushButton3", QStringLiteral("Start"));
    place(pushButton3_, {20, 122, 80, 20}, leftTop);
    // Stays disabled until ApplyStartRule finds the merge ready.
    pushButton3_->setEnabled(false);
    connect(pushButton3_, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    textArea1_ = NewTextArea(this, "TextArea1");
    place(textArea1_, {20, 174, 560, 310}, AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    pushButton4_ = NewButton(this, "PushButton4", QStringLiteral("Set Output"));
    place(pushButton4_, {20, 84, 80, 20}, leftTop);
    connect(pushButton4_, &QPushButton::clicked, this, [this] { PushButton4_Action(); });

    labelFileOutput_ = NewLabel(this, "LabelFileOutput");
    place(labelFileOutput_, {112, 84, 468, 20}, leftTop);

    timer1_ = Named(new QTimer(this), "Timer1");
    timer1_->setInterval(100);
    timer1_->setSingleShot(false);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Action(); });
    // Runs from creation for the window's whole life; it is a child of the window and goes with
    // it.
    timer1_->start();
}

void WindowCombineFftFiles::resizeEvent(QResizeEvent* event)
{
    // The anchors are applied before the base handler runs.
    anchors_->Apply(event->size());
    QWidget::resizeEvent(event);
}

void WindowCombineFftFiles::PushButton1_Action()
{
    ChooseFftFile(1, QStringLiteral("Select first FFT file"), labelFile1_);
}

void WindowCombineFftFiles::PushButton2_Action()
{
    ChooseFftFile(2, QStringLiteral("Select second FFT file"), labelFile2_);
}

void WindowCombineFftFiles::ChooseFftFile(int which, const QString& prompt, QLabel* label)
{
    // A cancelled dialog still reaches SetFile with its empty path, and SetFile reports it as
    // Cancelled.
    const QString path = chooseFftFile(prompt);
    switch (merge_.SetFile(which, path)) {
    // Only Chosen changes the label and the Start button; every other outcome writes a debug
    // message and leaves the window as it was.
    case CombineFftFiles::Choice::Cancelled:
        App::WriteDebugMessage(QStringLiteral("f=nil"));
        return;
    case CombineFftFiles::Choice::Missing:
        App::WriteDebugMessage(QStringLiteral("f does not exist ") + FileReference(path).NativePath());
        return;
    case CombineFftFiles::Choice::NotFft:
        App::WriteDebugMessage(CombineFftFiles::kNotFftMessage);
        return;
    case CombineFftFiles::Choice::Chosen:
        label->setText(FileReference(path).Name());
        ApplyStartRule();
        return;
    }
}

void WindowCombineFftFiles::PushButton4_Action()
{
    const QString path = WithDefaultExtension(
        chooseOutputFile(QStringLiteral("Set output file"), QStringLiteral("Combined.fft")), QStringLiteral("fft"));
    // An empty path leaves the output file, its label and the Start button as they were.
    if (path.isEmpty())
        return;
    merge_.SetOutput(path);
    // The label shows the name of the file the merge now holds, not the text the dialog returned.
    labelFileOutput_->setText(merge_.OutputFile().Name());
    ApplyStartRule();
}

void WindowCombineFftFiles::ApplyStartRule() { pushButton3_->setEnabled(merge_.StartReady()); }

void WindowCombineFftFiles::PushButton3_Action() { merge_.CombineFiles(); }

void WindowCombineFftFiles::Timer1_Action()
{
    const CombineFftFiles::Tick tick = merge_.Timer1_Action();
    // Any other tick leaves the log's scroll position alone, so the user can read back while
    // nothing is being copied.
    if (tick == CombineFftFiles::Tick::Copied || tick == CombineFftFiles::Tick::Skipped
        || tick == CombineFftFiles::Tick::Failed)
        textArea1_->verticalScrollBar()->setValue(ScrollToEnd);
}

void WindowCombineFftFiles::AppendToLog(const QString& text)
{
    // At the end of whatever the user typed, as plain text.
    QTextCursor cursor(textArea1_->document());
    // A fresh cursor moved to End leaves the widget's own caret and selection untouched;
    // insertText adds no line break of its own.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void RegisterCombineWindow()
{
    // A request while the window is open reuses it; Instance shows only a new window, and init
    // does nothing more.
    MainWindow::SetWindowOpener(
        QStringLiteral("WindowCombineFftFiles"), [] { WindowCombineFftFiles::Instance()->init(); });
}
