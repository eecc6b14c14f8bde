// The application's one menu bar: File, Edit, Channels and Help, one QAction per item,
// each action named as its item (FileOpenFFTFile, ...). A window that carries the bar gets
// a QMenuBar of its own that shows the same four menus, so an item added, removed, checked
// or switched through any holder shows in all of them.
//
// Choosing an item goes to the handler bound to its name in the front window, then to the
// one bound on the application object, then to what the platform serves itself (the
// standard Edit items on the focused text control, Quit).
#pragma once

#include "app/MenuHandlers.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

class MainMenuBar : public QObject {
    Q_OBJECT
public:
    // The single bar, built on the first request (a QApplication must exist by then).
    static MainMenuBar& Shared();
    ~MainMenuBar() override;

    // The bar's menus in order: FileMenu, EditMenu, ChannelsMenu, HelpMenu.
    QList<QMenu*> Menus() const;
    // The menu of the bar with the given name, or nullptr.
    QMenu* Child(const QString& menuName) const;
    // The item with that name (and Index) anywhere in the bar, menu titles included, or nullptr.
    QAction* Lookup(const QString& name) const;
    QAction* Lookup(const QString& name, int64_t index) const;
    // The submenu an item opens (FileRecentItems), or nullptr.
    QMenu* SubMenu(const QString& name) const;

    // Appends a plain item that reaches the handlers bound to its name to one of the bar's
    // menus (the channel items are added this way at run time). The menu owns its items.
    QAction* AppendItem(const QString& menuName, const QString& name, const QString& caption,
                        std::optional<int64_t> index = {});
    // Removes every item from position on, in time that grows with their count.
    void RemoveItemsFrom(const QString& menuName, int position);
    static std::optional<int64_t> Index(const QAction* item);

    // Shows the bar in a window; the first thing such a window does while laying itself out.
    QMenuBar* InstallOn(QMainWindow* window);
    // A QMenuBar showing the bar, for a window that is no QMainWindow (its layout places it).
    QMenuBar* NewMenuBar(QWidget* parent);

    MenuHandlers& ApplicationHandlers() { return appHandlers_; }
    // The handlers of one window, made on first use and dropped when the window goes.
    MenuHandlers& WindowHandlers(QWidget* window);

    // The window that gets a choice first: the active top-level window.
    QWidget* FrontWindow() const;
    // Sets which items can be chosen now; runs before a menu shows and before a shortcut fires.
    void EnableMenuItems();
    // Hands a chosen item to its handler; true when something answered it.
    bool Dispatch(QAction* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainMenuBar();
    void Build();
    QMenu* AddMenu(const QString& name, const QString& title);
    QMenu* NewMenu(const QString& name, const QString& title);
    QAction* NewItem(QMenu* menu, const QString& name, const QString& caption, std::optional<int64_t> index);
    void ForEachItem(const std::function<bool(QAction*)>& visit) const;
    bool CanChoose(QAction* item, const MenuHandlers* front) const;

    QList<QMenu*> menus_;
    QMenu* recentItems_ = nullptr;
    MenuHandlers appHandlers_;
    std::map<QWidget*, std::unique_ptr<MenuHandlers>> windowHandlers_;
};
