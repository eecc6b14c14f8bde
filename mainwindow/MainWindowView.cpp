// The waterfall view's control and menu handlers: the dB sliders and their labels, the
// scroll bars, the time-mark interval, the trace width, rotation, auto gains, palettes and
// the picture's copy and save. The canvases paint themselves (Canvas*.cpp).
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "mainwindow/CanvasWaterfall.h"
#include "palettes/ColorTables.h"
#include "palettes/PaletteLoader.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"
#include "processing/KarvelLibrary.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

App* TheApp() { return App::Instance(); }

bool Rotated() { return TheApp() && TheApp()->prefsRotateGraph; }

QString DbText(int sliderValue) { return QString::number(sliderValue - 250) + QStringLiteral(" dB"); }

SetColorTableFunction LibraryColorTable()
{
    return [](int32_t mode, const uint16_t* third, const uint16_t* second, const uint16_t* first) {
        KarvelLibrary::Shared().set_color_table(mode, third, second, first);
    };
}

// The minutes a time-mark row stands for: its leading number, "Off" reading 0.
int64_t IntervalMinutes(const QString& row) { return ToInt64(LeadingNumber(row)); }

} // namespace

void MainWindow::Event_Resized() { SetScrollerRange(); }

void MainWindow::maxDbSlider_ValueChanged()
{
    maxDbLabel_->setText(DbText(maxDbSlider_->value()));
    canvasWaterfall_->update();
    if (App* app = TheApp())
        app->prefsMaxDbSlider = maxDbSlider_->value();
}

void MainWindow::minDbSlider_ValueChanged()
{
    minDbLabel_->setText(DbText(minDbSlider_->value()));
    canvasWaterfall_->update();
    if (App* app = TheApp())
        app->prefsMinDbSlider = minDbSlider_->value();
}

void MainWindow::ScrollBarVertical_ValueChanged() { canvasWaterfall_->update(); }

void MainWindow::ScrollBarHorizontal_ValueChanged() { canvasWaterfall_->update(); }

void MainWindow::positionLabel_Open()
{
    QFont font = positionLabel_->font();
    font.setPointSize(16);
    positionLabel_->setFont(font);
}

void MainWindow::PopupMenuTimestampInterval_Open()
{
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

void MainWindow::PopupMenuTimestampInterval_MouseExit()
{
    if (App* app = TheApp())
        app->prefsTimestampInterval = IntervalMinutes(popupTimestampInterval_->currentText());
}

void MainWindow::CheckBoxMaxOnly_Action() { canvasWaterfall_->update(); }

void MainWindow::TextFieldTraceWidth_TextChange()
{
    if (App* app = TheApp())
        app->prefsSingleTraceWidth = ToInt64(LeadingNumber(textFieldTraceWidth_->text()));
    canvasWaterfall_->update();
}

void MainWindow::CanvasWaterfall_Open() { canvasWaterfall_->setCursor(Qt::CrossCursor); }

bool MainWindow::_EditCopyWaterfallImage_Action()
{
    if (pic.isNull())
        return true;
    QApplication::clipboard()->setImage(Rotated() ? pic.transformed(QTransform().rotate(-90)) : pic);
    return true;
}

bool MainWindow::_FileSaveWaterfallImage_Action()
{
    if (pic.isNull())
        return true;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Waterfall Image"),
                                                      QStringLiteral("Untitled.png"));
    if (path.isEmpty())
        return true;
    if (!pic.save(path, "PNG"))
        ShowMessage("Could not write " + FileReference(path).Name() + ", perhaps it is open in another application?");
    return true;
}

void MainWindow::CalcMinMaxDb()
{
    if (!displayFrequency || !theReadDataThread || theReadDataThread->displayWidth < 1)
        return;
    const MemoryBlock& levels = displayFrequency->dbBuf;
    const uint64_t count =
        std::min<uint64_t>(levels.Size() / 2, uint64_t(std::max<int64_t>(nLines, 0)) * uint64_t(theReadDataThread->displayWidth));
    int lowest = INT16_MAX, highest = INT16_MIN;
    for (uint64_t i = 0; i < count; ++i) {
        const int16_t v = levels.Int16Value(i * 2);
        if (v == -32767) // gap lines say nothing about the levels
            continue;
        lowest = std::min<int>(lowest, v);
        highest = std::max<int>(highest, v);
    }
    if (lowest > highest)
        return;
    maxDbSlider_->setValue(int(std::ceil(highest / 128.0)) + 250);
    minDbSlider_->setValue(int(std::floor(lowest / 128.0)) + 250);
}

bool MainWindow::_EditAutoSetGains_Action()
{
    CalcMinMaxDb();
    return true;
}

bool MainWindow::_EditRotateWaterfall_Action()
{
    if (App* app = TheApp())
        app->prefsRotateGraph = !app->prefsRotateGraph;
    SetRotation();
    SetScrollerRange();
    canvasWaterfall_->update();
    return true;
}

bool MainWindow::_FileSetPalette_Action()
{
    const QString path = QFileDialog::getOpenFileName(this);
    if (path.isEmpty())
        return true;
    OpenPaletteFile(path, LibraryColorTable());
    canvasWaterfall_->update();
    return true;
}

bool MainWindow::_FileDefaultPalette_Action()
{
    RestoreDefaultPalette(LibraryColorTable());
    canvasWaterfall_->update();
    return true;
}
