// The Edit menu's standard items (undo, cut, copy, paste, delete, select all), which act on
// the text control that has the keyboard focus.
#pragma once

#include <QString>

class QWidget;

namespace StandardEditItems {

bool IsStandardEditItem(const QString& name);
// Whether the item can act on focus now; false for a widget that holds no editable text.
bool CanDo(const QString& name, QWidget* focus);
// Acts on focus; false when the item cannot act on it.
bool Do(const QString& name, QWidget* focus);

} // namespace StandardEditItems
