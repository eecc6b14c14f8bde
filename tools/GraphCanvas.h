// The graph window's canvas: draws the window's last chart picture at its own size from the
// top-left corner, and nothing before the first chart. It never takes the keyboard focus.
#pragma once

#include <QWidget>

class QImage;

class GraphCanvas : public QWidget {
public:
    GraphCanvas(const QImage& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& picture_;
};
