/*
 * Makes the single main window and runs its construction. Instance and Existing share one guarded
 * pointer, which the constructor sets first. The constructor then lays out, creates controls,
 * binds menu handlers, runs the Open handlers and Event_Open in that order. It installs
 * application-wide callbacks that look the window up again on each call instead of capturing it.
 * The first non-spontaneous show fits the window to its screen's free area.
 */
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/NotesWindow.h"
#include "mainwindow/AnchoredLayout.h"
#include "platform/Exceptions.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <algorithm>

namespace {

QPointer<MainWindow>& OpenWindow()
{
    // A QPointer becomes null when the window is deleted on close, so Instance then makes a fresh
    // window.
    static QPointer<MainWindow> window;
    return window;
}

App& TheApp()
{
    App* app = App::Instance();
    // Without an App object, construction stops with NilObjectException.
    if (!app)
        throw NilObjectException("The main window needs the application object");
    return *app;
}

} // namespace

MainWindow* MainWindow::Instance()
{
    if (!OpenWindow()) {
        // The window has no parent and deletes itself on close. The constructor already set
        // OpenWindow, so the return below yields this new window.
        auto* window = new MainWindow;
        window->show();
    }
    return OpenWindow();
}

MainWindow* MainWindow::Existing() { return OpenWindow(); }

std::shared_ptr<ReadDataThread> MainWindow::NewIdleThread()
{
    auto thread = std::make_shared<ReadDataThread>();
    thread->fftSize = 1048576;
    thread->totalNumberOfLines = 0;
    thread->DisplayFreqWidth = 50.0;
    thread->displayWidth = 1024;
    return thread;
}

MainWindow::MainWindow() : anchors_(std::make_unique<AnchoredLayout>(QSize(DefaultWidth, DefaultHeight)))
{
    // From here on the accessor answers with this window, also while it is being opened.
    OpenWindow() = this;
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
    CanvasWaterfall_Open();
    positionLabel_Open();
    PopupMenuTimestampInterval_Open();
    Event_Open();

    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::AbortRun);
    // Recent Items opens its entries in whichever main window is open then, or a new one.
    TheApp().openFftFileHandler = [](const FileReference& file) { MainWindow::Instance()->OpenFftFile(file); };
    // Gives nullptr while no window is open.
    NotesWindow::SetVolumeSource([] {
        const MainWindow* window = MainWindow::Existing();
        return window ? window->fVirtualVolume : nullptr;
    });
}

MainWindow::~MainWindow()
{
    NotesWindow::MainWindowLetsGo(fVirtualVolume);
    AbortRun();
}

void MainWindow::Layout()
{
    MainMenuBar::Shared().InstallOn(this);
    setWindowTitle(QStringLiteral("Untitled"));
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("MainWindowContent"));
    content_->setMinimumSize(64, 64);
    setCentralWidget(content_);
    setMaximumSize(32000, 32000);
    // The menu bar's height is added so that the content area itself gets DefaultHeight.
    resize(DefaultWidth, DefaultHeight + menuBar()->sizeHint().height());
    content_->installEventFilter(this);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Only the first show that the program itself asked for fits the window; later shows keep the
    // user's size.
    if (!fittedToScreen_ && !event->spontaneous()) {
        fittedToScreen_ = true;
        if (QScreen* shown = screen())
            FitToArea(shown->availableGeometry());
    }
    QMainWindow::showEvent(event);
}

void MainWindow::FitToArea(const QRect& available)
{
    // The frame is known only once the window is on screen; before, it counts as none.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = available.size() - frame;
    // A window that already fits is neither resized nor moved.
    if (width() <= room.width() && height() <= room.height())
        return;
    const QSize smallest = minimumSizeHint().expandedTo(minimumSize());
    // With a free area of 1280x800 and a 0x30 frame, the room is 1280x770. A 1472x1080 window
    // shrinks to that, but never below its minimum.
    resize(size().boundedTo(room).expandedTo(smallest));
    move(available.topLeft());
}

void MainWindow::CreateControls() { _CreateControls0(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes before the controls exist are ignored, since the canvas pointer is still null then.
    if (watched == content_ && event->type() == QEvent::Resize && canvasWaterfall_) {
        LayOutControls();
        Event_Resized();
    } else if (watched == popupTimestampInterval_ && event->type() == QEvent::Leave) {
        PopupMenuTimestampInterval_MouseExit();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Event_Open()
{
    App& app = TheApp();
    SetRotation();
    OpenChannels();

    // Set as a user would: the change handlers show the values and store them back.
    const auto setSlider = [](QSlider* slider, int64_t value, const std::function<void()>& changed) {
        // The stored preference is held to the slider's range. When the value is unchanged,
        // setValue would emit nothing, so the handler is called directly.
        const int v = int(std::clamp<int64_t>(value, slider->minimum(), slider->maximum()));
        if (slider->value() == v)
            changed();
        else
            slider->setValue(v);
    };
    setSlider(maxDbSlider_, app.prefsMaxDbSlider, [this] { maxDbSlider_ValueChanged(); });
    setSlider(minDbSlider_, app.prefsMinDbSlider, [this] { minDbSlider_ValueChanged(); });
    textFieldTraceWidth_->setText(QString::number(app.prefsSingleTraceWidth));

    readThreadProgressBar_->hide();
    totalReadProgressBar_->hide();
    positionLabel_->show();
    remainingTimeLabel_->hide();
    // Any earlier thread object is replaced by an idle one with the default geometry.
    theReadDataThread = NewIdleThread();
}
