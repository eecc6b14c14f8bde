/*
 * Maps item names to handlers, and stores each plain handler as an indexed one.
 */
#include "app/MenuHandlers.h"

void MenuHandlers::AddMenuHandler(const QString& name, Plain handler)
{
    // The wrapper ignores the index.
    handlers_.insert(name, [handler = std::move(handler)](int64_t) { return handler(); });
}

void MenuHandlers::AddMenuHandler(const QString& name, Indexed handler)
{
    // A later binding under the same name replaces the earlier one.
    handlers_.insert(name, std::move(handler));
}

bool MenuHandlers::Handle(const QString& name, int64_t index) const
{
    const auto it = handlers_.constFind(name);
    // A bound but empty function counts as unhandled.
    if (it == handlers_.constEnd() || !*it)
        return false;
    // A copy: the handler may rebind names while it runs.
    const Indexed handler = *it;
    return handler(index);
}
