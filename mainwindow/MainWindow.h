// The main window: one per program, made on first use. It owns the open FFT file, the
// processing-thread object (a run's, or an idle one carrying the open file's geometry) and
// the waterfall loaded for viewing. Its methods live beside their subject:
//   MainWindow.cpp          construction, the Open event, the single instance
//   MainWindowLayout.cpp    the 24 controls, their places and anchoring, the rotation layout
//   MainWindowRun.cpp       starting, following and ending a processing run
//   MainWindowFiles.cpp     opening an FFT file
//   MainWindowMenus.cpp     the menu handlers and their enabling
//   MainWindowTimers.cpp    the native library's log drain
//   MainWindowChannels.cpp  channel lists, the Channels menu, loading and stepping channels
//   MainWindowView.cpp      the waterfall view's control and menu handlers
//   Canvas*.cpp             the three canvases, each painting itself
#pragma once

#include "fftfile/VirtualVolume.h"
#include "mainwindow/AnimatedGif.h"
#include "mainwindow/LoadedWaterfall.h"
#include "mainwindow/RunRequest.h"
#include "mainwindow/WaterfallPainter.h"
#include "mainwindow/WaterfallPicture.h"
#include "mainwindow/WaterfallTargets.h"
#include "platform/FileIdentity.h"
#include "platform/FileReference.h"
#include "platform/MemoryBlock.h"
#include "platform/OutputClaim.h"
#include "platform/SharedMemoryBlock.h"
#include "processing/FrequencyClass.h"
#include "processing/ReadDataThread.h"
#include "processing/RunPlan.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnchoredLayout;
class CanvasFrequencyAxisHorizontal;
class CanvasFrequencyAxisVertical;
class CanvasWaterfall;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The open main window, made and shown when none is open.
    static MainWindow* Instance();
    // The open main window, or nullptr; never makes one.
    static MainWindow* Existing();
    // A run still going is stopped at its next line and waited for; what it wrote is committed.
    ~MainWindow() override;

    // ---- The open FFT file and the shown channel ----------------------------------------
    std::shared_ptr<VirtualVolume> fVirtualVolume;      // the open FFT file's container
    FileReference fVirtualFile;                         // that file (invalid: none)
    std::shared_ptr<ReadDataThread> theReadDataThread;  // a run's object, or the idle viewer's
    std::shared_ptr<FrequencyClass> displayFrequency;   // the channel on show
    int64_t nLines = 0;                                 // waterfall lines shown, at most 16373
    int64_t shownFileLines = 0;                         // the shown channel's lines in its file
    QImage pic;                                         // the view's picture: displayWidth x (nLines + 10)
    int64_t lastChannelIndex = 0;                       // the checked channel item's Index
    // The open file's recordings, parallel: full path, start and end (Unix seconds).
    QStringList iqFilePaths;
    std::vector<double> iqFileStartTimestamps;
    std::vector<double> iqFileEndTimestamps;
    QString iqFileForCursor;                            // the recording under the mouse
    // Line times: entry k is the big-endian UInt32 at byte k x 4. Replaced by each reading of
    // "TIMESTAMP.DAT", never changed, so a tool holding it keeps its times.
    SharedMemoryBlock timestamps;
    int64_t timestampsLength = 0;

    // ---- Controls (MainWindowLayout.cpp) -------------------------------------------------
    // The content area's size when the window is made.
    static constexpr int DefaultWidth = 1472;
    static constexpr int DefaultHeight = 1056;
    // Limits the window to a screen's free area, never below its minimum; done when the
    // window is first shown.
    void FitToArea(const QRect& available);

    ::CanvasWaterfall* CanvasWaterfall() const { return canvasWaterfall_; }
    QSlider* maxDbSlider() const { return maxDbSlider_; }
    QSlider* minDbSlider() const { return minDbSlider_; }
    ::CanvasFrequencyAxisHorizontal* CanvasFrequencyAxisHorizontal() const { return canvasAxisHorizontal_; }
    QTimer* CheckThreadTimer() const { return checkThreadTimer_; }
    QProgressBar* readThreadProgressBar() const { return readThreadProgressBar_; }
    QScrollBar* ScrollBarVertical() const { return scrollBarVertical_; }
    QProgressBar* totalReadProgressBar() const { return totalReadProgressBar_; }
    QLabel* Label1() const { return label1_; }
    QLabel* maxDbLabel() const { return maxDbLabel_; }
    QLabel* Label3() const { return label3_; }
    QLabel* minDbLabel() const { return minDbLabel_; }
    QLabel* positionLabel() const { return positionLabel_; }
    QLabel* RemainingTimeLabel() const { return remainingTimeLabel_; }
    QComboBox* PopupMenuTimestampInterval() const { return popupTimestampInterval_; }
    QPushButton* PushButtonChannelDown() const { return pushButtonChannelDown_; }
    QPushButton* PushButtonChannelUp() const { return pushButtonChannelUp_; }
    QLabel* LabelFreqDisplay() const { return labelFreqDisplay_; }
    ::CanvasFrequencyAxisVertical* CanvasFrequencyAxisVertical() const { return canvasAxisVertical_; }
    QScrollBar* ScrollBarHorizontal() const { return scrollBarHorizontal_; }
    QCheckBox* CheckBoxMaxOnly() const { return checkBoxMaxOnly_; }
    QLineEdit* TextFieldTraceWidth() const { return textFieldTraceWidth_; }
    QLabel* Label4() const { return label4_; }
    QTimer* Timer1() const { return timer1_; }

    // The area the controls sit on; its size is the window's content size.
    QWidget* ContentArea() const { return content_; }

    // ---- Processing run (MainWindowRun.cpp) ----------------------------------------------
    // Starts a run: the FFT file with "IQFILES.DAT", the header of "TIMESTAMP.DAT" and one
    // channel file per channel inside the first recording's band, then the worker and the
    // 100 ms poll. Returns silently for an invalid output file or parameters no run can use;
    // refuses with a message a second run while one is active, and an output file that is a
    // listed recording or the open FFT file. channel is the I/Q pair, 1 or 2. True when the
    // run is under way. Only the directory watcher's run (forWatcher) goes on with the
    // recordings queued to it after its own.
    bool StartProcessing(const FileReference& outputFile, const QStringList& recordings, int64_t displayWidth,
                         double freqWidthHz, int64_t fftSize, bool use9kHz, bool use10kHz, bool useCustom,
                         const std::vector<double>& customFreqs, bool useNdb, int64_t speedup, int64_t divide,
                         int64_t channel, bool forWatcher = false);
    // Why a run or a save may not write outputFile: it is one of the recordings, the output of
    // a run going on (whatever file is shown) or the open FFT file, by SameFile; "" when it
    // may. Every save and the setup dialog ask before they write.
    QString RefusedOutputMessage(const FileReference& outputFile, const QStringList& recordings) const;
    // The same question for a tool window: asked of the open main window, or with none open, of
    // the recordings and a direct run's output alone. Never opens a main window.
    static QString RefusedOutputMessageOfOpenWindow(const FileReference& outputFile, const QStringList& recordings);
    // The files the runs going on write: a processing run's FFT file, a direct run's CSV.
    QStringList RunningOutputs() const;
    // The channel files, the line estimate and the start-time order of a run's recordings.
    void OpenFiles(const std::vector<double>& channels, const RunPlan& plan);
    // Started and its end not yet handled.
    bool RunInProgress() const { return activeRun_ != nullptr; }
    // Opens the directory watcher (the one open, or a new one) and gives it the run to start
    // with its first new recording; the I/Q pair is not passed on. Nothing in the program
    // calls it.
    void PreStartProcessing(const FileReference& outputFile, const QStringList& recordings, int64_t displayWidth,
                            double freqWidthHz, int64_t fftSize, bool use9kHz, bool use10kHz, bool useCustom,
                            const std::vector<double>& customFreqs, bool useNdb, int64_t speedup, int64_t divide,
                            int64_t channel);
    // The 100 ms poll of a run, and the end-of-run work it runs once.
    void CheckThreadTimer_Action();
    void DoDoneProcessing();
    // Stops a run still going at its next line, waits for it and commits what it wrote
    // (quitting, closing the window). The end of the run is not shown.
    void AbortRun();

    // A waterfall of more lines than this is cut to it, with the 16K-lines warning.
    static constexpr int64_t MaxWaterfallLines = kMaxWaterfallLines;
    // Caps lines at MaxWaterfallLines with that warning; true when it was capped.
    static bool CapWaterfallLines(int64_t& lines);
    // Choosing a channel longer than the cap warns unless this is cleared; a tool that tunes
    // many channels in a row clears it while it does and warns once itself.
    bool warnLongWaterfall = true;

    // ---- Opening an FFT file (MainWindowFiles.cpp) ---------------------------------------
    bool _FileOpenFFTFile_Action();
    // Shows the file's channels and its first channel; true when it did. A missing file is
    // ignored; a file that is no FFT file, is damaged or is being written leaves the window
    // and its open file as they were, with one message.
    bool OpenFftFile(const FileReference& file);

    // ---- Menus (MainWindowMenus.cpp) -----------------------------------------------------
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    bool _FileOpenIQFIles_Action();
    bool _EditViewNotes_Action();
    bool _HelpShowHelp_Action();
    bool _FileGenerateCSVFile_Action();
    bool _FileCombineFFTFiles_Action();
    // The windows these handlers bring up live in other layers (the setup dialog, the tools);
    // each registers how it is shown under its class name: "OpenIqFilesWindow",
    // "ProcessFreqListWindow", "WindowCombineFftFiles". A handler whose window is not
    // registered does nothing.
    static void SetWindowOpener(const QString& windowName, std::function<void()> show);
    // The same for a window that is handed a run as it is shown ("AutoProcessWindow").
    static void SetRunWindowOpener(const QString& windowName, std::function<void(const RunRequest&)> show);

    // ---- Timers (MainWindowTimers.cpp) ---------------------------------------------------
    void Timer1_Action();
    // Asks the signal library once for its pending log text and hands it to the debug sink.
    void ClearSyslogText();

    // ---- Channel lists and channel selection (MainWindowChannels.cpp) -------------------
    std::vector<double> mwCarrierFreqs;                 // kHz, the next run's channels
    std::shared_ptr<FrequencyClass> freqObj;            // the channel record made last

    // The Channels menu and the channel item with that Index (nullptr when none).
    QMenu* ChannelsMenu() const;
    QAction* ChannelItem(int64_t index) const;

    // Clears the Channels menu's channel items, lists the 9 kHz grid and binds the
    // channel handlers; part of the window's opening.
    void OpenChannels();

    void BuildMwChannelsList(bool nineKHz, bool tenKHz);
    void BuildNdbChannelsList();
    void BuildCustomChannelsList(const std::vector<double>& freqs);
    // Binds every record of the thread object's channel list to its channel file by name.
    void SetFrequencyClassStuff();

    // Lists the open FFT file's channels in the Channels menu and the thread object, in
    // the container's order, and reads its geometry, line times and recordings.
    void SetChannelsMenu();
    void ReadTimestamps(const std::optional<VirtualFile>& file);
    void ReadRecordings();
    // Shows channel n: check mark and the channel's whole waterfall.
    void SelectDisplayFrequency(int64_t n);

    // Stepping, by one or by ten with Shift; past either end lands on the other end.
    void PushButtonChannelDown_Action();
    void PushButtonChannelUp_Action();
    bool _ChannelsPreviousChannel_Action(int64_t index);
    bool _ChannelsNextChannel_Action();
    bool _ChannelItem_Action(int64_t index);
    void StepChannel(int64_t step);

    // Sizes the time-axis scroll bar for nLines.
    void SetScrollerRange();

    // ---- Waterfall view (MainWindowView.cpp; painting in the Canvas*.cpp files) ----------
    // Lays the canvases and scroll bars out for App.prefsRotateGraph, then SetScrollerRange.
    void SetRotation();
    void Event_Resized();
    void maxDbSlider_ValueChanged();
    void minDbSlider_ValueChanged();
    void ScrollBarVertical_ValueChanged();
    void ScrollBarHorizontal_ValueChanged();
    void positionLabel_Open();
    void PopupMenuTimestampInterval_Open();
    void PopupMenuTimestampInterval_Change();
    void PopupMenuTimestampInterval_MouseExit();
    void CheckBoxMaxOnly_Action();
    void TextFieldTraceWidth_TextChange();
    void CanvasWaterfall_Open();
    bool _EditCopyWaterfallImage_Action();
    bool _FileSaveWaterfallImage_Action();
    bool _EditAutoSetGains_Action();
    bool _EditRotateWaterfall_Action();
    bool _FileSetPalette_Action();
    bool _FileDefaultPalette_Action();
    // Both dB sliders from the lowest and highest level of the loaded waterfall.
    void CalcMinMaxDb();
    // Asks the three canvases to repaint.
    void RefreshWaterfall();

    // ---- Waterfall view: pointer, context menu, CSV, copies (MainWindowView.cpp) --------
    // The shown channel as it was loaded: its levels at its own width, within the lines
    // shown, and the line times; nothing while no channel is shown.
    struct ShownWaterfall {
        WaterfallLevels levels;
        LineTimes times;
        double freqWidthHz = 0;
        double centreKHz = 0;
    };
    std::optional<ShownWaterfall> Shown();
    // The span the axes label: the shown channel's, else the thread object's.
    ViewScale CurrentScale();
    // The dB levels, "Max Only" and trace width the picture is coloured with.
    PictureLevels CurrentPictureLevels() const;
    MarkStyle CurrentMarkStyle(bool scrolled) const;
    // The pointer's line and its position across the canvas in the frequency direction.
    void UpdatePositionForLine(int64_t line, int64_t column);
    void CanvasWaterfall_MouseMove(int64_t x, int64_t y);
    void CanvasWaterfall_MouseExit();
    bool CanvasWaterfall_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY);
    bool CanvasWaterfall_ConstructContextualMenu(QMenu* base, int64_t x, int64_t y);
    bool CanvasWaterfall_ContextualMenuAction(QAction* chosen);
    // What "Graph As Signal" and "Graph As Noise" hand the graph; nothing while no channel is shown.
    std::optional<WaterfallGraphData> GraphData();
    void SaveCSVFile(QAction* chosen);
    // The frequency in kHz under a pointer `column` pixels across the canvas.
    double FrequencyUnderPointer(int64_t column);
    void DrawTimestamps(QPainter& g, QSize target, bool scrolled);
    // Never called by the program: an animated GIF of the picture beside the executable.
    void WriteAnimated();
    void MakeAnimatedGIF();
    AnimatedGif animatedGif; // its images, palettes and index data
    // The file dialogs of the view's actions; tests put their own in. Empty text: cancelled.
    std::function<QString(const QString& prompt, const QString& suggestedName)> chooseSaveFile;
    std::function<QString()> chooseOpenFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MainWindow();
    // Construction steps, in this order.
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void ConnectControls();
    void Event_Open();

    // Applies the anchors for the content area's present size.
    void LayOutControls();
    // Sets a control's place at the present size; anchoring carries it from there.
    void SetControlBounds(QWidget* control, const QRect& bounds);

    // Both refusal questions; window is null when no main window is open.
    static QString RefusedOutput(const MainWindow* window, const FileReference& outputFile,
                                 const QStringList& recordings);

    // The run's parts kept for its end, which may come after another file was opened.
    struct ActiveRun {
        std::shared_ptr<ReadDataThread> thread;
        std::shared_ptr<VirtualVolume> volume;
        FileReference outputFile;
        std::optional<FileIdentity> fileId; // the file made, to tell it from a replacement
        OutputClaim outputClaim;
    };
    void WriteIqFiles(VirtualVolume& volume, const QStringList& recordings);
    void ShowRunProgressControls(bool running);
    void ReleaseRun();
    // What the end of a run says of its file when another program replaced or removed it.
    QString ReplacedFileText() const;
    // How many waterfall lines a run's file holds, for the message of a run that failed.
    static QString KeptLinesText(VirtualVolume& volume);
    // The viewer's state of the file shown before, dropped when another file is opened.
    void ClearViewerState();
    // The first channel's levels as the open's check read them, taken by the first load so
    // that the channel is not read twice.
    struct PreloadedLevels {
        QString name;
        MemoryBlock levels;
    };
    std::optional<PreloadedLevels> preloaded_;
    // A thread object that is never started, with the geometry shown when nothing says
    // otherwise: FFT length 1048576, 1024 values a line, 50 Hz, no lines.
    static std::shared_ptr<ReadDataThread> NewIdleThread();

    // Channel selection's own helpers (MainWindowChannels.cpp).
    bool RunIsActive() const;

    std::unique_ptr<ActiveRun> activeRun_;
    std::unique_ptr<AnchoredLayout> anchors_;
    bool fittedToScreen_ = false;

    QWidget* content_ = nullptr;
    ::CanvasWaterfall* canvasWaterfall_ = nullptr;
    QSlider* maxDbSlider_ = nullptr;
    QSlider* minDbSlider_ = nullptr;
    ::CanvasFrequencyAxisHorizontal* canvasAxisHorizontal_ = nullptr;
    QTimer* checkThreadTimer_ = nullptr;
    QProgressBar* readThreadProgressBar_ = nullptr;
    QScrollBar* scrollBarVertical_ = nullptr;
    QProgressBar* totalReadProgressBar_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* maxDbLabel_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* minDbLabel_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QLabel* remainingTimeLabel_ = nullptr;
    QComboBox* popupTimestampInterval_ = nullptr;
    QPushButton* pushButtonChannelDown_ = nullptr;
    QPushButton* pushButtonChannelUp_ = nullptr;
    QLabel* labelFreqDisplay_ = nullptr;
    ::CanvasFrequencyAxisVertical* canvasAxisVertical_ = nullptr;
    QScrollBar* scrollBarHorizontal_ = nullptr;
    QCheckBox* checkBoxMaxOnly_ = nullptr;
    QLineEdit* textFieldTraceWidth_ = nullptr;
    QLabel* label4_ = nullptr;
    QTimer* timer1_ = nullptr;

    // The frequency width the shown levels were loaded with: a run started later replaces
    // the thread object, not the channel on show (MainWindowView.cpp).
    struct LoadedGeometry {
        const void* levels = nullptr;
        size_t bytes = 0;
        double freqWidthHz = 0;
    } loadedGeometry_;
    double wheelRemainder_ = 0;
};
