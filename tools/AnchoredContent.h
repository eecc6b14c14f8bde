// A tool window's content area: its controls placed where the window's first size puts them,
// each keeping its distance to the edges it is anchored to as the area is resized.
#pragma once

#include "mainwindow/AnchoredLayout.h"

#include <QWidget>

class QMainWindow;

class AnchoredContent : public QWidget {
public:
    // Becomes window's central widget; base is the area's size the controls' places are for.
    AnchoredContent(QMainWindow* window, const QString& name, QSize base);

    // Names the control and puts it at bounds, anchored to the given edges.
    void Place(QWidget* control, const char* name, QRect bounds, unsigned anchors);
    // A new place for a placed control, given as Place's is, at the area's first size.
    void Move(QWidget* control, QRect bounds);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AnchoredLayout anchors_;
};
