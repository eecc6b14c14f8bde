#include "mainwindow/CanvasWaterfall.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"
#include "platform/Numbers.h"
#include "processing/KarvelLibrary.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>

CanvasWaterfall::CanvasWaterfall(MainWindow* window, QWidget* parent) : QWidget(parent), window_(window)
{
    setFocusPolicy(Qt::NoFocus);
}

bool CanvasWaterfall::FillPicture()
{
    MainWindow& w = *window_;
    if (w.pic.isNull() || !w.displayFrequency)
        return false;
    const MemoryBlock& levels = w.displayFrequency->dbBuf;
    const int width = w.pic.width();
    // Never more lines than the loaded waterfall holds or the picture has rows for.
    const int64_t loaded = int64_t(levels.Size() / 2 / uint64_t(width));
    const int lines = int(std::min({w.nLines, loaded, int64_t(w.pic.height())}));
    if (lines < 1)
        return false;
    const double upper = w.maxDbSlider()->value() - 250;
    const double lower = w.minDbSlider()->value() - 250;
    const auto* values = reinterpret_cast<const int16_t*>(levels.Data());
    KarvelLibrary& library = KarvelLibrary::Shared();
    if (w.CheckBoxMaxOnly()->isChecked()) {
        const int32_t trace = std::max<int32_t>(1, ToInt32(LeadingNumber(w.TextFieldTraceWidth()->text())));
        library.convert_dB_to_pixels_max_only(w.pic.bits(), int32_t(w.pic.bytesPerLine()), lines, width, values,
                                              trace, upper, lower);
    } else {
        library.convert_dB_to_pixels(w.pic.bits(), int32_t(w.pic.bytesPerLine()), lines, width, values, upper, lower);
    }
    return true;
}

void CanvasWaterfall::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (window_->nLines < 1) {
        DrawNoData(painter);
        return;
    }
    if (!FillPicture())
        return;
    const bool rotated = App::Instance() && App::Instance()->prefsRotateGraph;
    const QScrollBar* scroll = rotated ? window_->ScrollBarHorizontal() : window_->ScrollBarVertical();
    DrawWaterfallPicture(painter, size(), window_->pic, rotated, scroll->value());
}
