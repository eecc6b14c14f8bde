// What a list box's columns cut, in the font and style in use: each cell or heading whose text
// is wider than its column, and, when asked, each column that ends past the list's visible
// width. Empty when every column shows its whole text. A column that shortens its long texts
// in the middle may be named: its cells are then not counted, only where it ends.
#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

inline QStringList CutCells(const QTreeWidget* list, bool withinView, int shortenedColumn = -1)
{
    QStringList cut;
    const QFontMetrics metrics(list->font());
    // An item view draws its text inside a margin on either side.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const auto check = [&](const QString& text, int column, const QString& where) {
        if (metrics.horizontalAdvance(text) + margins > list->columnWidth(column))
            cut << where + QStringLiteral(" \"") + text + QStringLiteral("\" in ")
                       + QString::number(list->columnWidth(column)) + QStringLiteral(" px");
    };
    const QHeaderView* header = list->header();
    for (int c = 0; c < list->columnCount(); ++c) {
        for (int r = 0; c != shortenedColumn && r < list->topLevelItemCount(); ++r)
            check(list->topLevelItem(r)->text(c).trimmed(), c, QStringLiteral("row %1 column %2").arg(r).arg(c));
        if (withinView && header->sectionPosition(c) + header->sectionSize(c) > list->viewport()->width())
            cut << QStringLiteral("column %1 ends past the list's edge").arg(c);
    }
    return cut;
}

// Drags the right edge of a column's heading by dx pixels with the mouse, as a user does.
inline void DragColumnEdge(QTreeWidget* list, int column, int dx)
{
    QHeaderView* header = list->header();
    const QPoint edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(header->viewport(), edge + QPoint(dx, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(dx, 0));
}
