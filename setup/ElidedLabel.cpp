/*
 * Draws a plain-text label whose text is shortened in the middle, only at paint time, when it is
 * wider than the contents rectangle, so text() keeps the whole string; setText keeps the tool tip
 * in step.
 */
#include "setup/ElidedLabel.h"

#include "setup/ListColumns.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    QLabel::setText(text);
    // An empty text clears the tool tip.
    setToolTip(text.isEmpty() ? QString() : PlainToolTip(text));
}

QString ElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, contentsRect(), int(align), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
