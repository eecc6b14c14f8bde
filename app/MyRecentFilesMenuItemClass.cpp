/*
 * Represents one recent-file entry that holds its shown text and its path. Choosing the entry runs
 * the callback with both. It then finds the matching entry in the App's recent items menu and
 * replaces it with a fresh copy at the top.
 */
#include "app/MyRecentFilesMenuItemClass.h"

#include "app/App.h"

#include <QMenu>

MyRecentFilesMenuItemClass::MyRecentFilesMenuItemClass(const QString& text, const QString& path,
                                                       MenuItemCallBack callback, QObject* parent)
    : QAction(parent), pMenuItemCallback(std::move(callback)), text_(text), tag_(path)
{
    // A file name is shown as it is, never read as a mnemonic.
    QString shown = text;
    // For example, "a&b.txt" shows as "a&b.txt" rather than underlining b.
    setText(shown.replace(u'&', QStringLiteral("&&")));
    connect(this, &QAction::triggered, this, [this] { Action(); });
}

MyRecentFilesMenuItemClass* MyRecentFilesMenuItemClass::ForApp(App& app, const QString& text, const QString& path,
                                                               QObject* parent)
{
    return new MyRecentFilesMenuItemClass(
        text, path, [&app](const QString& t, const QString& p) { app.RecentItemCallback(t, p); }, parent);
}

bool MyRecentFilesMenuItemClass::Action()
{
    // Copied first: the callback may replace the list's entries.
    const QString text = text_;
    const QString path = tag_;
    if (pMenuItemCallback)
        pMenuItemCallback(text, path);

    App* app = App::Instance();
    QMenu* menu = app ? app->FileRecentItems() : nullptr;
    if (!menu)
        return false;
    // This is a snapshot, because the loop changes the menu.
    const QList<QAction*> entries = menu->actions();
    for (QAction* action : entries) {
        auto* entry = qobject_cast<MyRecentFilesMenuItemClass*>(action);
        if (!entry || entry->Text() != text || entry->Tag() != path)
            continue;
        // The copy is parented to the menu, so the menu owns it.
        auto* copy = ForApp(*app, text, path, menu);
        menu->removeAction(entry);
        // If the menu is now empty, value(0) gives nullptr and insertAction appends the copy.
        menu->insertAction(menu->actions().value(0), copy);
        // This may be the entry whose choice is running now.
        entry->deleteLater();
        return true;
    }
    // False here means no entry with this text and path was found.
    return false;
}
