// The recording lists' columns on a bare list at the setup dialog's list size: the figures in
// view whatever the names, the name column taking the rest and shortening long names in the
// middle with the whole name as tool tip, and the widths the user drags kept through rebuilds.
#include "setup/ListColumns.h"
#include "tests/support/WholeCells.h"

#include <QTextDocument>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QStringList kTimes{QStringLiteral("14/11/2023 22:13:20   "), QStringLiteral("14/11/2023 23:13:50   ")};

struct ShownList {
    std::unique_ptr<QTreeWidget> list = std::make_unique<QTreeWidget>();
    ListColumns* columns = nullptr;

    explicit ShownList(int nameColumn = 0)
    {
        list->setColumnCount(3);
        list->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Starting time"), QStringLiteral("Ending time")});
        list->resize(653, 503);
        columns = new ListColumns(list.get(), {}, nameColumn);
        list->show();
    }
    void Rebuild(const QStringList& names)
    {
        list->clear();
        for (const QString& name : names) {
            auto* row = new QTreeWidgetItem(list.get());
            row->setText(0, name);
            row->setText(1, kTimes[0]);
            row->setText(2, kTimes[1]);
        }
        columns->Fit();
    }
    int RightOfLastColumn() const { return list->header()->sectionPosition(2) + list->header()->sectionSize(2); }
    // The list's width less the room kept for a vertical scroll bar.
    int RoomForColumns() const
    {
        return list->contentsRect().width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list.get());
    }
};

// What a tool tip shows of its text.
QString ShownTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

TEST(ListColumns, FiguresStayInViewAndTheNameTakesTheRest)
{
    const QString longName = QString(106, u'n') + QStringLiteral(".raw");
    const QStringList lists[] = {{}, {QStringLiteral("a.raw")}, {longName}, {QStringLiteral("a.raw"), QString(300, u'w')}};
    for (const QStringList& names : lists) {
        SCOPED_TRACE(names.join(u',').left(40).toStdString());
        ShownList shown;
        shown.Rebuild(names);
        QTreeWidget* list = shown.list.get();
        EXPECT_EQ(CutCells(list, true, 0), QStringList());
        // The name column reaches to the room kept for the vertical scroll bar.
        EXPECT_EQ(shown.RightOfLastColumn(), shown.RoomForColumns());
        EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            EXPECT_EQ(ShownTip(list->topLevelItem(r)->toolTip(0)), names[r]);
    }
    // The 110-character name is wider than its column, so it shows shortened.
    ShownList shown;
    shown.Rebuild({longName});
    EXPECT_GT(QFontMetrics(shown.list->font()).horizontalAdvance(longName), shown.list->columnWidth(0));
}

TEST(ListColumns, ALastNameColumnTakesTheRestAndNoNameColumnFitsEveryColumn)
{
    ShownList last(2);
    last.list->clear();
    auto* row = new QTreeWidgetItem(last.list.get());
    row->setText(0, QStringLiteral("Finished"));
    row->setText(2, QString(200, u'x'));
    last.columns->Fit();
    EXPECT_EQ(CutCells(last.list.get(), true, 2), QStringList());
    EXPECT_EQ(row->toolTip(2), QString(200, u'x'));

    // Without a name column nothing is shortened and no tool tip is set.
    ShownList figures(-1);
    figures.Rebuild({QString(120, u'9')});
    EXPECT_EQ(CutCells(figures.list.get(), false), QStringList());
    EXPECT_TRUE(figures.list->topLevelItem(0)->toolTip(0).isEmpty());
}

TEST(ListColumns, NamesWithMarkupShowAsTheyAreInTheirToolTips)
{
    const QString names[] = {QStringLiteral("<b>loud</b>.raw"), QStringLiteral("a & b <i>.wav"),
                             QStringLiteral("<img src=x>.raw"), QStringLiteral("plain & simple.raw")};
    for (const QString& name : names) {
        ShownList shown;
        shown.Rebuild({name});
        EXPECT_EQ(ShownTip(shown.list->topLevelItem(0)->toolTip(0)), name);
    }
}

TEST(ListColumns, WidthsTheUserDragsStayThroughEveryRebuild)
{
    ShownList shown;
    QTreeWidget* list = shown.list.get();
    shown.Rebuild({QStringLiteral("a.raw")});
    const int fittedStart = list->columnWidth(1);
    const int fittedName = list->columnWidth(0);

    DragColumnEdge(list, 1, 40);
    ASSERT_EQ(list->columnWidth(1), fittedStart + 40) << "the drag did not take";
    // The start column keeps the user's width, the name column still takes the rest.
    for (const QStringList& names : {QStringList{QString(110, u'n')}, QStringList{}, QStringList{"b.raw", "c.raw"}}) {
        shown.Rebuild(names);
        EXPECT_EQ(list->columnWidth(1), fittedStart + 40);
        EXPECT_EQ(shown.RightOfLastColumn(), shown.RoomForColumns());
        EXPECT_EQ(CutCells(list, true, 0), QStringList());
    }
    EXPECT_EQ(list->columnWidth(0), fittedName - 40);

    // A name column the user widened stays wider than the list, which then scrolls sideways.
    DragColumnEdge(list, 0, 300);
    shown.Rebuild({QStringLiteral("d.raw")});
    EXPECT_EQ(list->columnWidth(0), fittedName - 40 + 300);
    EXPECT_EQ(list->columnWidth(1), fittedStart + 40);

    // A list made anew starts from the fitted widths.
    ShownList fresh;
    fresh.Rebuild({QStringLiteral("d.raw")});
    EXPECT_EQ(fresh.list->columnWidth(0), fittedName);
    EXPECT_EQ(fresh.list->columnWidth(1), fittedStart);
}
