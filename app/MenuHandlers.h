// Menu handlers bound by item name, as the application object and a window hold them.
// A plain handler takes nothing; an indexed one gets the chosen item's Index. A handler
// returns true when it has handled the choice.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

class MenuHandlers {
public:
    using Plain = std::function<bool()>;
    using Indexed = std::function<bool(int64_t)>;

    void AddMenuHandler(const QString& name, Plain handler);
    void AddMenuHandler(const QString& name, Indexed handler);
    bool Has(const QString& name) const { return handlers_.contains(name); }
    // Runs the handler bound to name; false when none is bound or it did not handle it.
    bool Handle(const QString& name, int64_t index) const;

    // Runs after the automatic enabling, to switch particular items on or off.
    std::function<void()> EnableMenuItems;

private:
    QHash<QString, Indexed> handlers_;
};
