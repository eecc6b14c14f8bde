/*
 * Forwards the waterfall canvas's paint, wheel, pointer and context-menu events to the main window
 * and to the shared painting helpers. Painting first checks that lines are loaded. It then
 * refreshes picture_ from the shown channel and draws with the offset from the scroll bar that
 * suits the orientation, then the timestamps.
 */
#include "mainwindow/CanvasWaterfall.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallPainter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The graph is not rotated when no App instance exists.
bool Rotated() { return App::Instance() && App::Instance()->prefsRotateGraph; }

} // namespace

CanvasWaterfall::CanvasWaterfall(MainWindow* window, QWidget* parent) : QWidget(parent), window_(window)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

bool CanvasWaterfall::UpdatePicture()
{
    const auto shown = window_->Shown();
    if (!shown)
        return false;
    picture_.Update(window_->pic, shown->levels, window_->CurrentPictureLevels());
    // False both when no channel is shown, where the picture is left as it was, and when the shown
    // channel has no lines.
    return shown->levels.Lines() > 0;
}

void CanvasWaterfall::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (window_->nLines < 1) {
        DrawNoData(painter);
        return;
    }
    if (!UpdatePicture())
        return;
    const bool rotated = Rotated();
    const QScrollBar* bar = rotated ? window_->ScrollBarHorizontal() : window_->ScrollBarVertical();
    DrawWaterfallPicture(painter, size(), window_->pic, rotated, bar->value());
    window_->DrawTimestamps(painter, size(), true);
}

void CanvasWaterfall::wheelEvent(QWheelEvent* event)
{
    // A notch is 120 eighths of a degree and moves as many lines as the desktop scrolls.
    wheelAngle_ += event->angleDelta().y();
    // Remainders carry over between events, so small deltas from fine-grained wheels add up to
    // whole notches. E.g. two events of 60 make one notch; -130 gives -1 notch and keeps -10.
    const int notches = wheelAngle_ / 120;
    wheelAngle_ -= notches * 120;
    const QPointF at = event->position();
    // Turning the wheel up, a positive delta, gives a negative line count; the third argument is
    // always 0.
    if (notches != 0)
        window_->CanvasWaterfall_MouseWheel(int64_t(at.x()), int64_t(at.y()), 0,
                                            -int64_t(notches) * QApplication::wheelScrollLines());
    // The event is ignored so it can also reach the parent widget.
    event->ignore();
}

void CanvasWaterfall::mouseMoveEvent(QMouseEvent* event)
{
    window_->CanvasWaterfall_MouseMove(int64_t(event->position().x()), int64_t(event->position().y()));
}

void CanvasWaterfall::leaveEvent(QEvent*) { window_->CanvasWaterfall_MouseExit(); }

void CanvasWaterfall::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // No menu appears when the window declines or adds no actions.
    if (!window_->CanvasWaterfall_ConstructContextualMenu(&menu, event->pos().x(), event->pos().y())
        || menu.isEmpty())
        return;
    if (QAction* chosen = menu.exec(event->globalPos()))
        window_->CanvasWaterfall_ContextualMenuAction(chosen);
}
