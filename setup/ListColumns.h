// The columns of the list boxes that show recordings and their figures: each one wide enough
// for its longest cell and its heading, and resizable by the user.
#pragma once

#include <vector>

class QTreeWidget;

// Sets a list box up for FitColumns: columns the user may resize, and a horizontal scroll bar
// once they are wider than the list.
void MakeColumnsResizable(QTreeWidget* list);

// Widens each column to its longest cell and heading, never below its least width (a missing
// entry counts as 0); the fill column, if any (-1: none), then takes the width the others leave.
void FitColumns(QTreeWidget* list, const std::vector<int>& leastWidths, int fillColumn = -1);
