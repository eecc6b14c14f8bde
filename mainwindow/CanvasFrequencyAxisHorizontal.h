// The frequency scale across the top of the normal waterfall.
#pragma once

#include <QWidget>

class MainWindow;

class CanvasFrequencyAxisHorizontal : public QWidget {
    Q_OBJECT
public:
    CanvasFrequencyAxisHorizontal(MainWindow* window, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MainWindow* window_;
};
