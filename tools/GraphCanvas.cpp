#include "tools/GraphCanvas.h"

#include <QImage>
#include <QPainter>

GraphCanvas::GraphCanvas(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture)
{
    setFocusPolicy(Qt::NoFocus);
}

void GraphCanvas::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    // Unscaled: after a resize the old chart shows as it was until the next Update.
    QPainter(this).drawImage(0, 0, picture_);
}
