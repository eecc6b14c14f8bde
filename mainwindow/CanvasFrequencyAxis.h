// What the two frequency scales share: the window they read and their small label font.
#pragma once

#include <QWidget>

class MainWindow;

class CanvasFrequencyAxis : public QWidget {
    Q_OBJECT
protected:
    CanvasFrequencyAxis(MainWindow* window, QWidget* parent);

    MainWindow* window_;
};
