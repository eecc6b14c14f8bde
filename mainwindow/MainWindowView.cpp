// The waterfall view's control and menu handlers: the dB sliders and their labels, the
// scroll bars and the wheel, the time-mark interval, the trace width, rotation, auto gains,
// the cursor read-out, the context menu and its CSV, palettes, and the picture's copy, save
// and animated GIF. The canvases paint themselves (Canvas*.cpp).
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/SaveFileDialog.h"
#include "mainwindow/CanvasWaterfall.h"
#include "mainwindow/CursorReadout.h"
#include "mainwindow/DbSliders.h"
#include "mainwindow/PeakSearch.h"
#include "mainwindow/SingleFrequencyCsv.h"
#include "mainwindow/TimeMarks.h"
#include "mainwindow/WaterfallTargets.h"
#include "palettes/PaletteLoader.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "platform/WholeFileWriter.h"
#include "processing/KarvelLibrary.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>

namespace {

// May return null; the callers below check it, and each falls back to a default when there is no
// application object.
App* TheApp() { return App::Instance(); }

// Without an application object the view is drawn unrotated.
bool Rotated() { return TheApp() && TheApp()->prefsRotateGraph; }

// Hands the palette loader a function that passes its mode and three tables straight on to the
// signal library, in the order they were given.
SetColorTableFunction LibraryColorTable()
{
    return [](int32_t mode, const uint16_t* third, const uint16_t* second, const uint16_t* first) {
        KarvelLibrary::Shared().set_color_table(mode, third, second, first);
    };
}

// The context menu's entries by their index.
enum MenuIndex : int64_t { GraphSignal = 3, GraphNoise = 4, SaveCsv = 5, AddCsvFrequency = 6, RecordingPath = 7 };
// Property names used to carry each context-menu action's entry index and its pointer column from
// the building of the menu to the handling of the choice.
const char* const kIndex = "index";
const char* const kTag = "tag";

// 32 x 32: white arms two pixels wide, edged and ended in black, around a clear 4 x 4 hole.
QCursor CrossHairCursor()
{
    // Filled transparent so that only the pixels the loop sets are drawn.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The arms are rows 14 to 17 and columns 14 to 17, minus the 4 x 4 square where they cross;
    // for example (15, 3) is drawn and (15, 15) is left clear.
    const auto visible = [](int x, int y) {
        const bool band = (y >= 14 && y <= 17) || (x >= 14 && x <= 17);
        const bool hole = x >= 14 && x <= 17 && y >= 14 && y <= 17;
        return band && !hole;
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!visible(x, y))
                continue;
            // Rows or columns 15 and 16 are the white core; rows or columns 14 and 17 form the
            // black edge.
            bool white = (y >= 15 && y <= 16) || (x >= 15 && x <= 16);
            // Pixels on the image border are forced black. For example, (0, 15) would be white as
            // part of the core, but it is drawn black as an end.
            const bool end = ((x == 0 || x == 31) && y >= 14 && y <= 17) || ((y == 0 || y == 31) && x >= 14 && x <= 17);
            if (end)
                white = false;
            image.setPixel(x, y, white ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255));
        }
    // The hotspot (16, 16) sits in the middle of the clear hole.
    return QCursor(QPixmap::fromImage(image), 16, 16);
}

// The window's own dialogs unless a test put others in; empty text when cancelled. A name
// without an extension gets the suggested name's.
QString AskSaveFile(MainWindow* w, const QString& prompt, const QString& suggested)
{
    // For example, "Untitled.csv" gives "csv"; that extension is both the dialog's filter and the
    // one added to a chosen name that has none.
    const QString extension = QFileInfo(suggested).suffix();
    return WithDefaultExtension(w->chooseSaveFile ? w->chooseSaveFile(prompt, suggested)
                                                  : SaveFileDialog::Choose(w, prompt, suggested, QString(), extension),
                                extension);
}

// A test can set chooseOpenFile; otherwise the standard open dialog is used.
QString AskOpenFile(MainWindow* w) { return w->chooseOpenFile ? w->chooseOpenFile() : QFileDialog::getOpenFileName(w); }

} // namespace

// ---- What is shown ---------------------------------------------------------------------------

std::optional<MainWindow::ShownWaterfall> MainWindow::Shown()
{
    // Nothing counts as shown without both a channel and a picture; every read-out, CSV and graph
    // path depends on this check.
    if (!displayFrequency || pic.isNull())
        return std::nullopt;
    const MemoryBlock& levels = *displayFrequency->dbBuf;
    // The thread object that lists the shown channel carries its geometry. One that does not
    // is a run's, started since: the width the levels were first shown with then stays. The
    // levels' address alone cannot tell a new file's levels from the last one's.
    const bool listed =
        theReadDataThread
        && std::find(theReadDataThread->theFrequencies.begin(), theReadDataThread->theFrequencies.end(),
                     displayFrequency)
               != theReadDataThread->theFrequencies.end();
    // The cached geometry is replaced when the thread lists the shown channel, or when the level
    // buffer's address or size has changed. Otherwise the earlier frequency width stays. With no
    // thread object the width becomes 0.
    if (listed || loadedGeometry_.levels != levels.Data() || loadedGeometry_.bytes != levels.Size())
        loadedGeometry_ = {levels.Data(), levels.Size(), theReadDataThread ? theReadDataThread->DisplayFreqWidth : 0};
    // The picture was made as wide as the channel's lines when it was loaded.
    return ShownWaterfall{WaterfallLevels(levels, pic.width(), nLines), LineTimes(*timestamps, timestampsLength),
                          loadedGeometry_.freqWidthHz, displayFrequency->frequency};
}

ViewScale MainWindow::CurrentScale()
{
    // The shown centre is in kHz, so it is multiplied by 1000 to give Hz; without a shown
    // waterfall, the thread's running centre and width are used.
    if (const auto shown = Shown())
        return {shown->centreKHz * 1000, shown->freqWidthHz};
    if (theReadDataThread)
        return {theReadDataThread->displayCenterFreq.load(), theReadDataThread->DisplayFreqWidth};
    return {};
}

PictureLevels MainWindow::CurrentPictureLevels() const
{
    PictureLevels levels;
    // A slider position is dB offset by kSliderZeroDb, so subtracting it gives the level in dB.
    levels.top = double(maxDbSlider_->value() - kSliderZeroDb);
    levels.bottom = double(minDbSlider_->value() - kSliderZeroDb);
    levels.maxOnly = checkBoxMaxOnly_->isChecked();
    // Drawn at least one pixel wide, even when the text's leading number is 0 or negative.
    levels.traceWidth = std::max<int32_t>(1, ToInt32(LeadingNumber(textFieldTraceWidth_->text())));
    return levels;
}

MarkStyle MainWindow::CurrentMarkStyle(bool scrolled) const
{
    MarkStyle style;
    style.intervalMinutes = IntervalMinutes(popupTimestampInterval_->currentText());
    style.color = TheApp() ? TheApp()->prefsTimestampColor : QColor(Qt::white);
    style.rotated = Rotated();
    // The scroll offset is taken from the time-axis bar: the horizontal one when rotated, the
    // vertical one otherwise. It is only set when the caller asks for the scrolled view.
    if (scrolled)
        style.scroll = (style.rotated ? scrollBarHorizontal_ : scrollBarVertical_)->value();
    return style;
}

// Forwards to the free function of the same name, using the current times and mark style.
void MainWindow::DrawTimestamps(QPainter& g, QSize target, bool scrolled)
{
    ::DrawTimestamps(g, target, LineTimes(*timestamps, timestampsLength), CurrentMarkStyle(scrolled));
}

// ---- Controls ----------------------------------------------------------------------------------

void MainWindow::Event_Resized() { SetScrollerRange(); }

// Relabels, repaints and stores the slider position as the preference, in that order.
void MainWindow::maxDbSlider_ValueChanged()
{
    maxDbLabel_->setText(SliderLabel(maxDbSlider_->value()));
    canvasWaterfall_->update();
    if (App* app = TheApp())
        app->prefsMaxDbSlider = maxDbSlider_->value();
}

// The same steps as for the top slider, applied to the bottom level.
void MainWindow::minDbSlider_ValueChanged()
{
    minDbLabel_->setText(SliderLabel(minDbSlider_->value()));
    canvasWaterfall_->update();
    if (App* app = TheApp())
        app->prefsMinDbSlider = minDbSlider_->value();
}

void MainWindow::ScrollBarVertical_ValueChanged() { canvasWaterfall_->update(); }

void MainWindow::ScrollBarHorizontal_ValueChanged() { canvasWaterfall_->update(); }

// Fixes the read-out's font at 16 pixels.
void MainWindow::positionLabel_Open()
{
    QFont font = positionLabel_->font();
    font.setPixelSize(16);
    positionLabel_->setFont(font);
}

void MainWindow::PopupMenuTimestampInterval_Open()
{
    // Row 4 is selected first and stays selected when no row's interval in minutes equals the
    // stored one; otherwise the first matching row wins.
    popupTimestampInterval_->setCurrentIndex(4);
    const int64_t stored = TheApp() ? TheApp()->prefsTimestampInterval : 0;
    for (int row = 0; row < popupTimestampInterval_->count(); ++row) {
        if (IntervalMinutes(popupTimestampInterval_->itemText(row)) == stored) {
            popupTimestampInterval_->setCurrentIndex(row);
            break;
        }
    }
}

void MainWindow::PopupMenuTimestampInterval_Change() { canvasWaterfall_->update(); }

// The interval is stored only when the pointer leaves the popup, not on each change.
void MainWindow::PopupMenuTimestampInterval_MouseExit()
{
    if (App* app = TheApp())
        app->prefsTimestampInterval = IntervalMinutes(popupTimestampInterval_->currentText());
}

void MainWindow::CheckBoxMaxOnly_Action() { canvasWaterfall_->update(); }

// The preference keeps the leading number as typed, while CurrentPictureLevels raises it to 1 for
// drawing.
void MainWindow::TextFieldTraceWidth_TextChange()
{
    if (App* app = TheApp())
        app->prefsSingleTraceWidth = ToInt64(LeadingNumber(textFieldTraceWidth_->text()));
    canvasWaterfall_->update();
}

void MainWindow::CanvasWaterfall_Open() { canvasWaterfall_->setCursor(CrossHairCursor()); }

// Moves the time-axis bar by deltaY, clamped to the bar's range. For example, value 95 with
// maximum 100 and delta 20 gives 100. Returns false.
bool MainWindow::CanvasWaterfall_MouseWheel(int64_t, int64_t, int64_t, int64_t deltaY)
{
    QScrollBar* bar = Rotated() ? scrollBarHorizontal_ : scrollBarVertical_;
    bar->setValue(int(std::clamp<int64_t>(bar->value() + deltaY, bar->minimum(), bar->maximum())));
    return false;
}

// The axes swap, so the rotation is applied before the scroll ranges are recomputed, and the
// canvas is repainted last.
bool MainWindow::_EditRotateWaterfall_Action()
{
    if (App* app = TheApp())
        app->prefsRotateGraph = !app->prefsRotateGraph;
    SetRotation();
    SetScrollerRange();
    canvasWaterfall_->update();
    return true;
}

void MainWindow::CalcMinMaxDb()
{
    // The same guard that enables Auto Set Gains.
    if (!displayFrequency || !theReadDataThread || nLines < 1 || theReadDataThread->displayWidth < 1)
        return;
    const auto shown = Shown();
    if (!shown)
        return;
    // When AutoGains finds nothing, both sliders keep their positions.
    const auto gains = AutoGains(shown->levels);
    if (!gains)
        return;
    // The sliders hold a position within their range.
    maxDbSlider_->setValue(int(std::clamp<int64_t>(gains->upper, maxDbSlider_->minimum(), maxDbSlider_->maximum())));
    minDbSlider_->setValue(int(std::clamp<int64_t>(gains->lower, minDbSlider_->minimum(), minDbSlider_->maximum())));
}

bool MainWindow::_EditAutoSetGains_Action()
{
    CalcMinMaxDb();
    return true;
}

// ---- Cursor read-out ---------------------------------------------------------------------------

void MainWindow::CanvasWaterfall_MouseMove(int64_t x, int64_t y)
{
    // Time runs along x when rotated and along y otherwise; the time-axis scroll offset is added
    // to turn the canvas coordinate into a line index of the whole waterfall.
    if (Rotated())
        UpdatePositionForLine(x + scrollBarHorizontal_->value(), y);
    else
        UpdatePositionForLine(y + scrollBarVertical_->value(), x);
}

void MainWindow::CanvasWaterfall_MouseExit()
{
    // Clears both the read-out and the recording path that the context menu would show.
    positionLabel_->setText(QString());
    iqFileForCursor.clear();
}

void MainWindow::UpdatePositionForLine(int64_t line, int64_t column)
{
    const LineTimes times(*timestamps, timestampsLength);
    // A line outside the timestamp list blanks the label.
    if (line < 0 || line >= times.Count()) {
        positionLabel_->setText(QString());
        return;
    }
    const auto shown = Shown();
    // Without a shown waterfall or a thread object, the label keeps its earlier text.
    if (!shown || !theReadDataThread)
        return;
    const int64_t t = *times.At(line);
    const CalendarDate date = CalendarDate::FromUnix(t);

    // Stops at the shortest of the three parallel lists, so none of them is indexed past its end.
    const size_t recordings =
        std::min({size_t(iqFilePaths.size()), iqFileStartTimestamps.size(), iqFileEndTimestamps.size()});
    // There is no break, so the last recording whose span holds the time wins; when none holds it,
    // the earlier path stays.
    for (size_t i = 0; i < recordings; ++i)
        if (iqFileStartTimestamps[i] <= double(t) && double(t) <= iqFileEndTimestamps[i])
            iqFileForCursor = iqFilePaths[qsizetype(i)];

    const bool rotated = Rotated();
    const int64_t extent = rotated ? canvasWaterfall_->height() : canvasWaterfall_->width();
    // The frequency offset comes from the pointer's place along the canvas extent on the frequency
    // axis: the height when rotated, the width otherwise.
    const RoundedOffset offset = RoundOffset(PointerOffsetHz(column, extent, shown->freqWidthHz, rotated));
    // Index of the value within the line that lies under the pointer.
    const int64_t p = PointerValueIndex(column, extent, shown->levels.Width(), rotated);
    positionLabel_->setText(ReadoutText(ReadoutFrequencyText(offset, shown->centreKHz), ReadoutTimeText(date),
                                        ReadoutLevelText(shown->levels.Value(line, p))));
}

// ---- Context menu and the single-frequency CSV -------------------------------------------------

double MainWindow::FrequencyUnderPointer(int64_t column)
{
    // Without a shown waterfall, the channel's own frequency is returned, or 0 when no channel is
    // selected.
    const auto shown = Shown();
    if (!shown)
        return displayFrequency ? displayFrequency->frequency : 0;
    const bool rotated = Rotated();
    const int64_t extent = rotated ? canvasWaterfall_->height() : canvasWaterfall_->width();
    return PointerFrequencyKHz(RoundOffset(PointerOffsetHz(column, extent, shown->freqWidthHz, rotated)),
                               shown->centreKHz);
}

bool MainWindow::CanvasWaterfall_ConstructContextualMenu(QMenu* base, int64_t x, int64_t y)
{
    // Returns true without adding any entry when there is no picture.
    if (pic.isNull())
        return true;
    const bool rotated = Rotated();
    const int64_t column = rotated ? y : x;
    // The read-out is refreshed first so that iqFileForCursor names the clicked line's recording,
    // which becomes the last entry's text.
    if (rotated)
        UpdatePositionForLine(x + scrollBarHorizontal_->value(), y);
    else
        UpdatePositionForLine(y + scrollBarVertical_->value(), x);
    const std::pair<QString, int64_t> entries[] = {
        {QStringLiteral("Add CSV Frequency"), AddCsvFrequency},
        {QStringLiteral("Graph As Signal"), GraphSignal},
        {QStringLiteral("Graph As Noise"), GraphNoise},
        {QStringLiteral("Save As CSV"), SaveCsv},
        {iqFileForCursor, RecordingPath},
    };
    // The column is stored rather than a frequency, so the frequency is worked out when the entry
    // is chosen, using the scale current at that moment.
    for (const auto& [text, index] : entries) {
        QAction* item = base->addAction(text);
        item->setProperty(kIndex, qlonglong(index));
        item->setProperty(kTag, qlonglong(column));
        // The recording's path is shown for reading; it opens nothing.
        if (index == RecordingPath)
            item->setEnabled(false);
    }
    return true;
}

bool MainWindow::CanvasWaterfall_ContextualMenuAction(QAction* chosen)
{
    if (!chosen)
        return false;
    // An action without the property gives 0, which matches no entry.
    const int64_t index = chosen->property(kIndex).toLongLong();
    // Saving is handled before the channel check; SaveCSVFile makes its own Shown check.
    if (index == SaveCsv) {
        SaveCSVFile(chosen);
        return true;
    }
    if (!displayFrequency)
        return false;
    const double kHz = FrequencyUnderPointer(chosen->property(kTag).toLongLong());
    WaterfallTargets& targets = WaterfallTargets::Shared();
    // Target callbacks are optional; one that is not set is skipped and the choice still counts as
    // handled.
    if (index == AddCsvFrequency) {
        if (targets.AddFrequency)
            targets.AddFrequency(kHz);
        return true;
    }
    if (index != GraphSignal && index != GraphNoise)
        return true;
    const auto data = GraphData();
    // The graph gets its data before the signal or noise frequency is set on it.
    if (!data || !targets.GraphInit)
        return true;
    targets.GraphInit(*data);
    const auto& set = index == GraphSignal ? targets.GraphSetSignal : targets.GraphSetNoise;
    if (set)
        set(kHz);
    return true;
}

std::optional<WaterfallGraphData> MainWindow::GraphData()
{
    const auto shown = Shown();
    if (!shown)
        return std::nullopt;
    WaterfallGraphData data;
    data.displayWidth = double(shown->levels.Width());
    data.freqWidthHz = shown->freqWidthHz;
    data.lines = shown->levels.Lines();
    data.centreKHz = shown->centreKHz;
    data.timestamps = timestamps;
    // The count comes from the shown times rather than straight from timestampsLength.
    data.timestampsLength = shown->times.Count();
    data.levels = displayFrequency->dbBuf;
    return data;
}

void MainWindow::SaveCSVFile(QAction* chosen)
{
    const auto shown = Shown();
    if (!shown || !chosen)
        return;
    const double kHz = FrequencyUnderPointer(chosen->property(kTag).toLongLong());
    // Hz per column: for example, 5000 Hz over 1000 columns gives 5. A width of 0 gives 0, and
    // that, like NaN, fails the test below.
    const double resolution = shown->levels.Width() > 0 ? shown->freqWidthHz / double(shown->levels.Width()) : 0;
    if (!(resolution > 0)) {
        ShowMessage(QStringLiteral("Invalid frequencyResolution"));
        return;
    }
    const QString path = AskSaveFile(this, QStringLiteral("Save CSV File"), QStringLiteral("Untitled.csv"));
    if (path.isEmpty())
        return;
    // Uses the same refusal check as run outputs, with no recordings, so the file that is open or
    // a place being written is not overwritten.
    if (const QString refused = RefusedOutputMessage(FileReference(path), {}); !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    // Without an application object, bins 4 Hz wide and a comma separator are used.
    const double binsWidth = TheApp() ? TheApp()->prefsGraphingBinsWidthHz : 4;
    const BinWindow window = MakeBinWindow(binsWidth, resolution, shown->levels.Width(), kHz, shown->centreKHz);
    const QString separator = TheApp() ? TheApp()->prefsSeparatorGroup : QStringLiteral(",");
    if (QString reason; !WriteSingleFrequencyCsv(path, shown->levels, shown->times, window, separator, &reason))
        ShowMessage(CouldNotWriteMessage(path, reason));
}

// ---- Picture copy and save, palettes, animated GIF -----------------------------------------------

bool MainWindow::_EditCopyWaterfallImage_Action()
{
    if (pic.isNull())
        return true;
    // The canvas's UpdatePicture runs before pic is read, here as well as in Save and the GIF.
    canvasWaterfall_->UpdatePicture();
    // The marks are drawn unscrolled, over the whole picture, together with the current scale.
    const QImage copy = CopiedPicture(pic, LineTimes(*timestamps, timestampsLength), CurrentMarkStyle(false),
                                      CurrentScale());
    QApplication::clipboard()->setImage(copy);
    return true;
}

bool MainWindow::_FileSaveWaterfallImage_Action()
{
    if (pic.isNull())
        return true;
    // Same flow as the CSV: ask for a path, check it for refusal, write, and report the reason on
    // failure.
    const QString path = AskSaveFile(this, QStringLiteral("Save Waterfall Image"), QStringLiteral("Untitled.png"));
    if (path.isEmpty())
        return true;
    if (const QString refused = RefusedOutputMessage(FileReference(path), {}); !refused.isEmpty()) {
        ShowMessage(refused);
        return true;
    }
    canvasWaterfall_->UpdatePicture();
    if (QString reason; !SavePicturePng(pic, path, &reason))
        ShowMessage(CouldNotWriteMessage(path, reason));
    return true;
}

bool MainWindow::_FileSetPalette_Action()
{
    const QString path = AskOpenFile(this);
    if (path.isEmpty())
        return true;
    // The palette is sent to the library, then the picture is told the palette changed, then the
    // canvas repaints.
    OpenPaletteFile(path, LibraryColorTable());
    WaterfallPicture::PaletteChanged();
    canvasWaterfall_->update();
    return true;
}

bool MainWindow::_FileDefaultPalette_Action()
{
    // No path asks the loader for its default palette.
    OpenPaletteFile(std::nullopt, LibraryColorTable());
    WaterfallPicture::PaletteChanged();
    canvasWaterfall_->update();
    return true;
}

void MainWindow::WriteAnimated()
{
    // Throws rather than writing an empty GIF when there is no picture.
    if (pic.isNull())
        throw NilObjectException("There is no waterfall picture to animate");
    canvasWaterfall_->UpdatePicture();
    animatedGif.MakeImages(pic);
    animatedGif.Convert8bit();
    // Always written into the application's directory under a fixed name, replacing that file each
    // time.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Gif Write Animated.gif");
    if (!animatedGif.Write(path))
        ShowMessage(QStringLiteral("fail"));
}

// Only forwards to WriteAnimated, so it throws the same way when there is no picture.
void MainWindow::MakeAnimatedGIF() { WriteAnimated(); }
