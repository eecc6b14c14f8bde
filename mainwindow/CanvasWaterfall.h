// The waterfall canvas: the shown channel's picture, scrolled and in either orientation, with
// its time marks, or "No Data" while no line is loaded. It keeps the picture coloured for the
// current levels and converts it again only when they change; the pointer's moves, the wheel
// and the context menu go to the main window's view handlers.
#pragma once

#include "mainwindow/WaterfallPicture.h"

#include <QWidget>

class MainWindow;

class CanvasWaterfall : public QWidget {
    Q_OBJECT
public:
    CanvasWaterfall(MainWindow* window, QWidget* parent);

    // Brings the window's picture up to date with the shown levels and the view's settings;
    // true when it holds lines to draw.
    bool UpdatePicture();
    const WaterfallPicture& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MainWindow* window_;
    WaterfallPicture picture_;
    int wheelAngle_ = 0; // eighths of a degree not yet turned into lines
};
