#include "mainwindow/CanvasFrequencyAxisHorizontal.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"

#include <QPainter>

CanvasFrequencyAxisHorizontal::CanvasFrequencyAxisHorizontal(MainWindow* window, QWidget* parent)
    : QWidget(parent), window_(window)
{
    setFocusPolicy(Qt::NoFocus);
    // Small enough for the labels to stand above the ticks in the axis's few pixels.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}

void CanvasFrequencyAxisHorizontal::paintEvent(QPaintEvent*)
{
    if (!window_->theReadDataThread)
        return;
    QPainter painter(this);
    DrawAxisHorizontal(painter, size(), window_->CurrentScale());
}
