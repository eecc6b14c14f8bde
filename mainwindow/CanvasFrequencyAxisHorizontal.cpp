/*
 * Paints the top frequency scale from the window's current scale. Nothing is drawn until a
 * data-reading thread exists.
 */
#include "mainwindow/CanvasFrequencyAxisHorizontal.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"

#include <QPainter>

void CanvasFrequencyAxisHorizontal::paintEvent(QPaintEvent*)
{
    if (!window_->theReadDataThread)
        return;
    QPainter painter(this);
    DrawAxisHorizontal(painter, size(), window_->CurrentScale());
}
