// One entry of the File menu's Recent Items list: the file's display name as its text, the
// file's native path as its tag, and the action that opens it.
#pragma once

#include <QAction>
#include <QString>
#include <functional>

class App;

class MyRecentFilesMenuItemClass : public QAction {
    Q_OBJECT
public:
    using MenuItemCallBack = std::function<void(const QString& text, const QString& path)>;

    MyRecentFilesMenuItemClass(const QString& text, const QString& path, MenuItemCallBack callback,
                               QObject* parent = nullptr);
    // An entry whose choice goes to the application object's RecentItemCallback.
    static MyRecentFilesMenuItemClass* ForApp(App& app, const QString& text, const QString& path, QObject* parent);

    QString Text() const { return text_; }
    QString Tag() const { return tag_; }
    MenuItemCallBack pMenuItemCallback;

    // Choosing the entry: its callback, then the entry moves to the top of the list,
    // whatever the callback did. True when it moved.
    bool Action();

private:
    QString text_;
    QString tag_;
};
