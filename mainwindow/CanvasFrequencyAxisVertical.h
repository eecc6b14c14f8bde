// The frequency scale beside the rotated waterfall, highest frequency at the top.
#pragma once

#include <QWidget>

class MainWindow;

class CanvasFrequencyAxisVertical : public QWidget {
    Q_OBJECT
public:
    CanvasFrequencyAxisVertical(MainWindow* window, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MainWindow* window_;
};
