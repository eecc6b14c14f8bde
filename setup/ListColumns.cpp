#include "setup/ListColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

void MakeColumnsResizable(QTreeWidget* list)
{
    QHeaderView* header = list->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // Every row, not the first thousand, decides a column's width.
    header->setResizeContentsPrecision(-1);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void FitColumns(QTreeWidget* list, const std::vector<int>& leastWidths, int fillColumn)
{
    QHeaderView* header = list->header();
    const int columns = list->columnCount();
    std::vector<int> widths(size_t(columns), 0);
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        const int least = size_t(c) < leastWidths.size() ? leastWidths[size_t(c)] : 0;
        list->resizeColumnToContents(c);
        widths[size_t(c)] = std::max(least, list->columnWidth(c));
        total += widths[size_t(c)];
    }
    if (fillColumn >= 0 && fillColumn < columns) {
        // Room is kept for the vertical scroll bar, which shows only once the rows are laid out.
        const int room =
            list->contentsRect().width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        widths[size_t(fillColumn)] += std::max(0, room - total);
    }
    for (int c = 0; c < columns; ++c)
        header->resizeSection(c, widths[size_t(c)]);
}
