// The frequency scale across the top of the normal waterfall.
#pragma once

#include "mainwindow/CanvasFrequencyAxis.h"

class CanvasFrequencyAxisHorizontal : public CanvasFrequencyAxis {
    Q_OBJECT
public:
    CanvasFrequencyAxisHorizontal(MainWindow* window, QWidget* parent) : CanvasFrequencyAxis(window, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
