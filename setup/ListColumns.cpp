#include "setup/ListColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

ListColumns::ListColumns(QTreeWidget* list, std::vector<int> leastWidths, int nameColumn)
    : QObject(list), list_(list), least_(std::move(leastWidths)), nameColumn_(nameColumn)
{
    QHeaderView* header = list->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // Every row, not the first thousand, decides a column's width.
    header->setResizeContentsPrecision(-1);
    // Only a column the user made wider than the list scrolls it sideways.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (nameColumn_ >= 0)
        list->setTextElideMode(Qt::ElideMiddle);
    connect(header, &QHeaderView::sectionResized, this, [this](int column) { SectionResized(column); });
}

void ListColumns::SectionResized(int column)
{
    // Every width this class sets is set while fitting: any other is the user's.
    if (fitting_ || column < 0)
        return;
    if (size_t(column) >= userSet_.size())
        userSet_.resize(size_t(column) + 1, false);
    userSet_[size_t(column)] = true;
}

int ListColumns::ContentsWidth(int column) const
{
    const int least = size_t(column) < least_.size() ? least_[size_t(column)] : 0;
    const QAbstractItemView* view = list_;  // where the measure is public
    return std::max({least, view->sizeHintForColumn(column), list_->header()->sectionSizeHint(column)});
}

int ListColumns::NameWidth(int othersWidth) const
{
    // Room is kept for the vertical scroll bar, which shows only once the rows are laid out.
    const int room = list_->contentsRect().width()
                     - list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) - othersWidth;
    const int least = size_t(nameColumn_) < least_.size() ? least_[size_t(nameColumn_)] : 0;
    return std::max({room, least, list_->header()->minimumSectionSize()});
}

void ListColumns::Fit()
{
    QHeaderView* header = list_->header();
    const int columns = list_->columnCount();
    const auto userSet = [this](int c) { return size_t(c) < userSet_.size() && userSet_[size_t(c)]; };
    fitting_ = true;
    int others = 0;
    for (int c = 0; c < columns; ++c) {
        if (c == nameColumn_)
            continue;
        if (!userSet(c))
            header->resizeSection(c, ContentsWidth(c));
        others += header->sectionSize(c);
    }
    if (nameColumn_ >= 0 && nameColumn_ < columns && !userSet(nameColumn_))
        header->resizeSection(nameColumn_, NameWidth(others));
    fitting_ = false;
    SetNameTips();
}

void ListColumns::SetNameTips()
{
    if (nameColumn_ < 0)
        return;
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = list_->topLevelItem(r);
        row->setToolTip(nameColumn_, PlainToolTip(row->text(nameColumn_)));
    }
}

QString PlainToolTip(const QString& text)
{
    // A tool tip that looks like markup is shown as markup: such a text goes escaped.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}
