// The frequency scale beside the rotated waterfall, highest frequency at the top.
#pragma once

#include "mainwindow/CanvasFrequencyAxis.h"

class CanvasFrequencyAxisVertical : public CanvasFrequencyAxis {
    Q_OBJECT
public:
    CanvasFrequencyAxisVertical(MainWindow* window, QWidget* parent) : CanvasFrequencyAxis(window, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
