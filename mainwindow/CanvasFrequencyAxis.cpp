#include "mainwindow/CanvasFrequencyAxis.h"

CanvasFrequencyAxis::CanvasFrequencyAxis(MainWindow* window, QWidget* parent) : QWidget(parent), window_(window)
{
    setFocusPolicy(Qt::NoFocus);
    // Small enough for the labels to stand above the ticks in the axis's few pixels.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}
