// The columns of the list boxes that show recordings and their figures. The figure columns are
// as wide as their longest cell and heading; the name column, if there is one, takes the width
// they leave, so that the figures stay in view whatever the names, and a longer name is
// shortened in the middle with the whole name as its tool tip. The user may resize every
// column, and a width the user set stays for the list's life, through every rebuild.
#pragma once

#include <QObject>
#include <vector>

class QTreeWidget;

class ListColumns : public QObject {
public:
    // Owned by the list. leastWidths: each column's least width (a missing entry counts as 0);
    // nameColumn: the column that takes the rest, or -1 for none.
    ListColumns(QTreeWidget* list, std::vector<int> leastWidths, int nameColumn = -1);

    // Lays the columns out for the rows the list now holds; called after every change of them.
    void Fit();

private:
    int ContentsWidth(int column) const;
    void SectionResized(int column);
    int NameWidth(int othersWidth) const;
    void SetNameTips();

    QTreeWidget* list_;
    std::vector<int> least_;
    int nameColumn_;
    std::vector<bool> userSet_;
    bool fitting_ = false;
};

// A tool tip that shows this text as it is, never as markup.
QString PlainToolTip(const QString& text);
