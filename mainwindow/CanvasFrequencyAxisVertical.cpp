#include "mainwindow/CanvasFrequencyAxisVertical.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"

#include <QPainter>

CanvasFrequencyAxisVertical::CanvasFrequencyAxisVertical(MainWindow* window, QWidget* parent)
    : QWidget(parent), window_(window)
{
    setFocusPolicy(Qt::NoFocus);
}

void CanvasFrequencyAxisVertical::paintEvent(QPaintEvent*)
{
    const auto& thread = window_->theReadDataThread;
    if (!thread)
        return;
    QPainter painter(this);
    DrawAxisVertical(painter, size(), {thread->displayCenterFreq.load(), thread->DisplayFreqWidth});
}
