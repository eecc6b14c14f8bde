/*
 * Maps an action's menu role to the kind an item was built as, and looks a named item up in the
 * shared menu bar, handing it back only when its kind matches the one asked for.
 */
#include "tools/ToolMenuItems.h"

#include "app/MainMenuBar.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QMainWindow>

MenuItemKind KindOf(const QAction* item)
{
    switch (item->menuRole()) {
    case QAction::AboutRole:
    case QAction::PreferencesRole:
        return MenuItemKind::AppleMenuItem;
    case QAction::QuitRole:
        return MenuItemKind::QuitMenuItem;
    default:
        return MenuItemKind::MenuItem;
    }
}

QAction* ToolMenuItems::Item(const char* name, MenuItemKind kind, std::optional<int64_t> index) const
{
    // Checked before any lookup, so a window without a menu bar raises instead of giving the
    // nullptr that a missing or mismatched item gives.
    if (!window_ || !window_->menuWidget())
        throw NilObjectException(std::string("The window has no menu bar to find ") + name + " in");
    const MainMenuBar& bar = MainMenuBar::Shared();
    const QString itemName = QString::fromLatin1(name);
    QAction* item = index ? bar.Lookup(itemName, *index) : bar.Lookup(itemName);
    return item && KindOf(item) == kind ? item : nullptr;
}
