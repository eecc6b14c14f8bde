/*
 * Serves as a main window's central widget for anchored controls: Place names a control, records
 * its bounds and anchor flags in anchors_ and sets its geometry, and each resize has anchors_
 * reposition every recorded control for the new size.
 */
#include "tools/AnchoredContent.h"

#include <QMainWindow>
#include <QResizeEvent>

AnchoredContent::AnchoredContent(QMainWindow* window, const QString& name, QSize base)
    : QWidget(window), anchors_(base)
{
    setObjectName(name);
    setMinimumSize(64, 64);
    window->setCentralWidget(this);
}

void AnchoredContent::Place(QWidget* control, const char* name, QRect bounds, unsigned anchors)
{
    control->setObjectName(QString::fromLatin1(name));
    anchors_.Add(control, bounds, anchors);
    control->setGeometry(bounds);
}

void AnchoredContent::Move(QWidget* control, QRect bounds) { anchors_.SetBounds(control, bounds, size()); }

void AnchoredContent::resizeEvent(QResizeEvent* event)
{
    anchors_.Apply(event->size());
    QWidget::resizeEvent(event);
}
