#include "mainwindow/CanvasFrequencyAxisHorizontal.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"

#include <QPainter>

CanvasFrequencyAxisHorizontal::CanvasFrequencyAxisHorizontal(MainWindow* window, QWidget* parent)
    : QWidget(parent), window_(window)
{
    setFocusPolicy(Qt::NoFocus);
}

void CanvasFrequencyAxisHorizontal::paintEvent(QPaintEvent*)
{
    const auto& thread = window_->theReadDataThread;
    if (!thread)
        return;
    QPainter painter(this);
    DrawAxisHorizontal(painter, size(), {thread->displayCenterFreq.load(), thread->DisplayFreqWidth});
}
