// The main window's channels: the frequency list of the next run, the Channels menu of
// the open FFT file, loading one channel and stepping between channels.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/FftFileCheck.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "mainwindow/ChannelFileNames.h"
#include "mainwindow/CanvasFrequencyAxisHorizontal.h"
#include "mainwindow/CanvasFrequencyAxisVertical.h"
#include "mainwindow/CanvasWaterfall.h"
#include "mainwindow/ChannelLists.h"
#include "platform/Exceptions.h"
#include "platform/UserMessage.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace {

const QString kChannelsMenu = QStringLiteral("ChannelsMenu");
const QString kChannelItem = QStringLiteral("ChannelItem");
// Positions 0 and 1 hold Previous Channel and Next Channel; channel n stands at n + 2.
constexpr int kFirstChannelPosition = 2;

} // namespace

QMenu* MainWindow::ChannelsMenu() const
{
    return MainMenuBar::Shared().Child(kChannelsMenu);
}

QAction* MainWindow::ChannelItem(int64_t index) const
{
    // Found at its place, as a walk of the whole bar for each of many channels adds up to
    // the square of their count; the walk stays for a menu not built that way.
    if (const QMenu* menu = ChannelsMenu()) {
        const QList<QAction*> items = menu->actions();
        if (index >= 0 && index < items.size() - kFirstChannelPosition) {
            QAction* item = items[qsizetype(index) + kFirstChannelPosition];
            if (item->objectName() == kChannelItem && MainMenuBar::Index(item) == index)
                return item;
        }
    }
    return MainMenuBar::Shared().Lookup(kChannelItem, index);
}

void MainWindow::OpenChannels()
{
    auto& bar = MainMenuBar::Shared();
    // A fresh bar holds the template item here; a bar that served an earlier main window
    // still lists that window's channels, which this one has not opened.
    bar.RemoveItemsFrom(kChannelsMenu, kFirstChannelPosition);
    BuildMwChannelsList(true, false);

    MenuHandlers& handlers = bar.WindowHandlers(this);
    handlers.AddMenuHandler(kChannelItem, [this](int64_t i) { return _ChannelItem_Action(i); });
    handlers.AddMenuHandler(QStringLiteral("ChannelsPreviousChannel"),
                            [this](int64_t i) { return _ChannelsPreviousChannel_Action(i); });
    handlers.AddMenuHandler(QStringLiteral("ChannelsNextChannel"), [this] { return _ChannelsNextChannel_Action(); });
}

// ---- Channel frequency lists -----------------------------------------------------------

void MainWindow::BuildMwChannelsList(bool nineKHz, bool tenKHz) { mwCarrierFreqs = MwChannelsList(nineKHz, tenKHz); }

void MainWindow::BuildNdbChannelsList() { mwCarrierFreqs = NdbChannelsList(); }

void MainWindow::BuildCustomChannelsList(const std::vector<double>& freqs) { mwCarrierFreqs = CustomChannelsList(freqs); }

void MainWindow::SetFrequencyClassStuff()
{
    if (!fVirtualVolume || !theReadDataThread)
        throw NilObjectException("No FFT file is open");
    for (const auto& record : theReadDataThread->theFrequencies) {
        if (!record)
            throw NilObjectException("A channel record is missing");
        record->storageFile = fVirtualVolume->Child(ChannelFileName(record->frequency));
    }
}

// ---- The Channels menu of the open FFT file ----------------------------------------------

void MainWindow::SetChannelsMenu()
{
    QMenu* menu = ChannelsMenu();
    if (!menu || !fVirtualVolume || !theReadDataThread)
        throw NilObjectException("No FFT file or Channels menu to list channels in");
    auto& bar = MainMenuBar::Shared();
    bar.RemoveItemsFrom(kChannelsMenu, kFirstChannelPosition);

    auto& channels = theReadDataThread->theFrequencies;
    channels.clear();
    std::optional<VirtualFile> timestampFile;
    for (const VirtualFile& child : fVirtualVolume->Children()) {
        const QString name = child.Name();
        if (IsDataFileName(name)) {
            if (IsTimestampFileName(name))
                timestampFile = child;
            continue;
        }
        auto record = std::make_shared<FrequencyClass>();
        record->frequency = ChannelFrequencyFromName(name);
        channels.push_back(record);
        QAction* item = bar.AppendItem(kChannelsMenu, kChannelItem,
                                       ChannelCaption(record->frequency, HasSecondFileSuffix(name)),
                                       int64_t(channels.size()) - 1);
        item->setCheckable(true);
        item->setEnabled(true);
    }
    lastChannelIndex = 0;
    ReadTimestamps(timestampFile);
    ReadRecordings();
}

// Once per file, not per channel: every channel shares the file's recordings.
void MainWindow::ReadRecordings()
{
    iqFilePaths.clear();
    iqFileStartTimestamps.clear();
    iqFileEndTimestamps.clear();
    std::optional<std::vector<IqFileRecord>> recordings;
    try {
        recordings = IqFilesFile::Read(*fVirtualVolume);
    } catch (const IOException& e) {
        ShowMessage(FftFileCheck::DamagedMessage(fVirtualVolume->Path(), FftFileCheck::DamageOf(e)));
    }
    for (const IqFileRecord& r : recordings.value_or(std::vector<IqFileRecord>{})) {
        iqFilePaths << r.path;
        iqFileStartTimestamps.push_back(r.start);
        iqFileEndTimestamps.push_back(r.end);
    }
}

void MainWindow::ReadTimestamps(const std::optional<VirtualFile>& file)
{
    if (!file || !file->Exists())
        return;
    const std::optional<TimestampData> data = TimestampFile::Read(*file);
    if (!data || !FftFileCheck::UsableGeometry(data->freqWidth, data->displayWidth)) {
        // A width of 0 ends every load before it reads a line or divides by it.
        theReadDataThread->DisplayFreqWidth = 0;
        theReadDataThread->displayWidth = 0;
        timestamps = SharedMemoryBlock();
        timestampsLength = 0;
        ShowMessage(file->Name() + QStringLiteral(" of this FFT file is damaged: its waterfalls cannot be shown."));
        return;
    }
    theReadDataThread->DisplayFreqWidth = double(data->freqWidth);
    theReadDataThread->displayWidth = int64_t(data->displayWidth);
    timestamps = SharedMemoryBlock(data->times);
    timestampsLength = int64_t(data->Count());
}

// ---- Loading a channel -------------------------------------------------------------------

bool MainWindow::RunIsActive() const
{
    // Until the end of the run has been acted on, the records are the run's.
    return theReadDataThread->IsRunning() || theReadDataThread->doneProcessing.load(std::memory_order_acquire);
}

void MainWindow::SelectDisplayFrequency(int64_t n)
{
    if (!theReadDataThread || RunIsActive())
        return;
    const auto& channels = theReadDataThread->theFrequencies;
    QMenu* menu = ChannelsMenu();
    if (!menu)
        throw NilObjectException("The menu bar has no Channels menu");
    if (channels.empty() || menu->actions().size() <= kFirstChannelPosition)
        return;
    if (n < 0 || n >= int64_t(channels.size()) || !channels[size_t(n)])
        return;
    if (!fVirtualVolume)
        throw NilObjectException("No FFT file is open");

    const QList<QAction*> items = menu->actions();
    const qsizetype position = qsizetype(n) + kFirstChannelPosition;
    const bool secondFile = position < items.size() && IsSecondFileCaption(items[position]->text());
    const QString suffix = secondFile ? kSecondFileSuffix : QString();
    const std::shared_ptr<FrequencyClass> record = channels[size_t(n)];

    // Everything is read before anything changes: a channel that cannot be read whole is
    // not shown, and the one on show stays.
    const int64_t width = theReadDataThread->displayWidth;
    std::optional<VirtualFile> file;
    std::optional<MemoryBlock> levels;
    int64_t lines = 0; // the file's, before the cap
    QString refused; // shown once the file's read lock has gone
    try {
        const VirtualVolume::ReadScope together(*fVirtualVolume);
        bool found = false;
        const QString name = LookUpChannelFileName(record->frequency, suffix, [&](const QString& candidate) {
            return found = fVirtualVolume->Child(candidate).Exists();
        });
        file = fVirtualVolume->Child(name);
        // The name with the other decimal mark has not been looked for yet.
        if (found || file->Exists()) {
            if (preloaded_ && preloaded_->name == file->Name())
                levels = std::move(preloaded_->levels);
            else
                levels = FftFileCheck::LoadChannel(*file, width, uint64_t(MaxWaterfallLines), &refused);
            preloaded_.reset();
            // The channel's length is asked for only where the lines read may not be all.
            lines = !levels || width < 1 ? 0 : int64_t(levels->Size() / 2 / uint64_t(width));
            if (lines >= MaxWaterfallLines)
                lines = int64_t(ChannelFile::LineCount(file->Length(), width));
        }
    } catch (const IOException& e) {
        refused = FftFileCheck::DamagedMessage(fVirtualVolume->Path(), FftFileCheck::DamageOf(e));
    }
    if (!refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }

    if (lastChannelIndex < int64_t(channels.size())) {
        QAction* last = ChannelItem(lastChannelIndex);
        QAction* chosen = ChannelItem(n);
        if (!last || !chosen)
            throw NilObjectException("The Channels menu lacks a channel item");
        last->setChecked(false);
        chosen->setChecked(true);
        lastChannelIndex = n;
    }

    // A channel no longer shown gives its waterfall back.
    if (displayFrequency && displayFrequency != record)
        displayFrequency->dbBuf = SharedMemoryBlock();
    displayFrequency = record;
    record->storageFile = file;
    shownFileLines = lines;
    if (!levels)
        return;

    // Read through a stream of its own: during a run the record's stream is the worker's.
    record->dbBuf = SharedMemoryBlock(std::move(*levels));
    nLines = width < 1 ? 0 : int64_t(record->dbBuf->Size() / 2 / uint64_t(width));
    SetScrollerRange();
    if (width < 1)
        return;

    if (warnLongWaterfall)
        CapWaterfallLines(lines);
    pic = QImage(int(width), int(nLines) + 10, QImage::Format_RGB32);
    theReadDataThread->displayCenterFreq.store(record->frequency * 1000);
    RefreshWaterfall();
    if (QLabel* label = LabelFreqDisplay())
        label->setText(FrequencyText(record->frequency));
}

void MainWindow::RefreshWaterfall()
{
    for (QWidget* canvas : std::initializer_list<QWidget*>{CanvasWaterfall(), CanvasFrequencyAxisHorizontal(),
                                                           CanvasFrequencyAxisVertical()})
        if (canvas)
            canvas->update();
}

// The time axis runs across in the rotated view and down in the normal one.
void MainWindow::SetScrollerRange()
{
    const bool rotated = App::Instance() && App::Instance()->prefsRotateGraph;
    QWidget* canvas = CanvasWaterfall();
    QScrollBar* bar = rotated ? ScrollBarHorizontal() : ScrollBarVertical();
    if (!canvas || !bar)
        throw NilObjectException("The waterfall's canvas or scroll bar is missing");
    const int64_t shown = rotated ? canvas->width() : canvas->height();
    bar->setMaximum(int(std::clamp<int64_t>(nLines - shown, 0, INT32_MAX)));
    if (!rotated && bar->height() > 0)
        bar->setPageStep(int(std::clamp<int64_t>(nLines / bar->height(), 0, INT32_MAX)));
}

// ---- Channel stepping ----------------------------------------------------------------------

void MainWindow::StepChannel(int64_t step)
{
    if (!theReadDataThread)
        throw NilObjectException("The main window has no processing-thread object");
    if (theReadDataThread->theFrequencies.empty())
        return;
    QMenu* menu = ChannelsMenu();
    if (!menu)
        throw NilObjectException("The menu bar has no Channels menu");
    const int64_t last = int64_t(menu->actions().size()) - 3;
    int64_t target = lastChannelIndex + step;
    if (step < 0 && target < 0)
        target = last;
    else if (step > 0 && target > last)
        target = 0;
    SelectDisplayFrequency(target);
}

static int64_t ButtonStep()
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ? 10 : 1;
}

void MainWindow::PushButtonChannelDown_Action() { StepChannel(-ButtonStep()); }

void MainWindow::PushButtonChannelUp_Action() { StepChannel(ButtonStep()); }

bool MainWindow::_ChannelsPreviousChannel_Action(int64_t)
{
    StepChannel(-1);
    return true;
}

bool MainWindow::_ChannelsNextChannel_Action()
{
    StepChannel(1);
    return true;
}

bool MainWindow::_ChannelItem_Action(int64_t index)
{
    SelectDisplayFrequency(index);
    return true;
}
