// Recent Items: the File menu's submenu holds the entries; the preferences file keeps their
// paths (a UInt32 count, then one short text per entry, top entry first).
#include "app/App.h"

#include "app/MainMenuBar.h"
#include "app/MyRecentFilesMenuItemClass.h"
#include "app/RecentItemsRecord.h"
#include "platform/Exceptions.h"
#include "platform/UserMessage.h"

#include <QMenu>

namespace {

// Only Recent Items entries are collected, skipping any other action in the submenu. A null menu
// gives an empty list.
QList<MyRecentFilesMenuItemClass*> Entries(const QMenu* menu)
{
    QList<MyRecentFilesMenuItemClass*> entries;
    if (menu) {
        for (QAction* action : menu->actions())
            if (auto* entry = qobject_cast<MyRecentFilesMenuItemClass*>(action))
                entries.append(entry);
    }
    return entries;
}

} // namespace

QMenu* App::FileRecentItems() const { return MainMenuBar::Shared().SubMenu(QStringLiteral("FileRecentItems")); }

QStringList App::RecentItemPaths() const
{
    QStringList paths;
    for (const auto* entry : Entries(FileRecentItems()))
        paths.append(entry->Tag());
    return paths;
}

void App::ClearRecentItems()
{
    // With no submenu Entries is empty, so the loop never touches the null menu.
    QMenu* menu = FileRecentItems();
    for (auto* entry : Entries(menu)) {
        menu->removeAction(entry);
        // Taken out of the menu at once; the object itself is deleted later by the event loop.
        entry->deleteLater();
    }
}

void App::AddRecentItem(const FileReference& file)
{
    if (!file.IsValid())
        throw NilObjectException("Recent Items: no file to add");
    QMenu* menu = FileRecentItems();
    if (!menu)
        throw NilObjectException("The menu bar has no Recent Items");
    const QString path = file.NativePath();
    for (const auto* entry : Entries(menu)) {
        // Letter case is ignored, so "C:\A.fft" and "c:\a.fft" count as one entry. A path already
        // listed is neither added again nor moved.
        if (entry->Tag().compare(path, Qt::CaseInsensitive) == 0)
            return;
    }
    auto* entry = MyRecentFilesMenuItemClass::ForApp(*this, file.DisplayName(), path, menu);
    // value(0) is null for an empty menu, and insertAction then appends, so the new entry always
    // ends up on top.
    menu->insertAction(menu->actions().value(0), entry);
}

void App::RecentItemCallback(const QString&, const QString& path)
{
    try {
        // NilObjectException is not caught below; it reaches the caller.
        if (!openFftFileHandler)
            throw NilObjectException("No main window to open " + path.toStdString() + " in");
        openFftFileHandler(FileReference(path));
    } catch (const IOException&) {
        // Any IOException from opening shows only this generic text.
        ShowMessage(QStringLiteral("IOException"));
    }
}

bool App::LoadRecentItemsFromPrefs(BinaryStream& in)
{
    QMenu* menu = FileRecentItems();
    QStringList paths;
    // Entries read before a short file ends are kept.
    const auto append = [&] {
        for (const QString& path : paths) {
            const FileReference file(path);
            // Paths whose files no longer exist are dropped, and the rest keep their stored order,
            // top first.
            if (!file.Exists())
                continue;
            menu->addAction(MyRecentFilesMenuItemClass::ForApp(*this, file.DisplayName(), file.NativePath(), menu));
        }
    };
    bool accepted = false;
    try {
        // A refused count leaves paths empty, so nothing is added and false stops the preferences
        // reading.
        accepted = ReadRecentItemsRecord(in, paths);
    } catch (const IOException&) {
        // Entries read before the file ended are added, then the error goes on so ReadPrefsRecords
        // stops there.
        append();
        throw;
    }
    append();
    return accepted;
}

// Entries are written top first, in the order they appear in the menu.
void App::SaveRecentItemsToPrefs(BinaryStream& out) { WriteRecentItemsRecord(out, RecentItemPaths()); }
