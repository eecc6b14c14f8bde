#include "mainwindow/CanvasFrequencyAxisVertical.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"

#include <QPainter>

CanvasFrequencyAxisVertical::CanvasFrequencyAxisVertical(MainWindow* window, QWidget* parent)
    : QWidget(parent), window_(window)
{
    setFocusPolicy(Qt::NoFocus);
    // Small enough for the labels to stand above the ticks in the axis's few pixels.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}

void CanvasFrequencyAxisVertical::paintEvent(QPaintEvent*)
{
    if (!window_->theReadDataThread)
        return;
    QPainter painter(this);
    DrawAxisVertical(painter, size(), window_->CurrentScale());
}
