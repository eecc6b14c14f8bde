// The waterfall canvas: the shown channel's lines through the signal library's colour table,
// scrolled by the time-axis scroll bar, or "No Data" while no line is loaded.
#pragma once

#include <QWidget>

class MainWindow;

class CanvasWaterfall : public QWidget {
    Q_OBJECT
public:
    CanvasWaterfall(MainWindow* window, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Fills window's picture from the loaded lines; false when there is nothing to draw.
    bool FillPicture();

    MainWindow* window_;
};
