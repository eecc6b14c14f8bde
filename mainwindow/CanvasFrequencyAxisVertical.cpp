/*
 * Paints the side frequency scale from the window's current scale. Nothing is drawn until a
 * data-reading thread exists.
 */
#include "mainwindow/CanvasFrequencyAxisVertical.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"

#include <QPainter>

void CanvasFrequencyAxisVertical::paintEvent(QPaintEvent*)
{
    if (!window_->theReadDataThread)
        return;
    QPainter painter(this);
    DrawAxisVertical(painter, size(), window_->CurrentScale());
}
