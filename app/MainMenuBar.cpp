#include "app/MainMenuBar.h"

#include "app/StandardEditItems.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

enum class Kind { Item, Separator, Quit, About, Preferences, SubMenu };

struct Row {
    const char* name;
    const char* caption;
    const char* shortcut; // "Cmd+" and a letter; Cmd is Ctrl here
    Kind kind = Kind::Item;
    std::optional<int64_t> index = {};
};

struct MenuTable {
    const char* name;
    const char* title;
    std::vector<Row> rows;
};

const std::vector<MenuTable>& Tables()
{
    static const std::vector<MenuTable> tables = {
        {"FileMenu", "&File",
         {{"FileOpenFFTFile", "Open FFT File...", "Cmd+L"},
          {"FileOpenIQFIles", "Open I/Q FIle(s)", "Cmd+O"},
          {"FileCloseWindow", "Close Window", "Cmd+W"},
          {"FileSaveWaterfallImage", "Save Waterfall Image...", ""},
          {"FileSetPalette", "Load Palette File...", ""},
          {"FileDefaultPalette", "Default Palette", ""},
          {"EditSeparator10", "-", "", Kind::Separator},
          {"FileCombineFFTFiles", "Combine FFT Files...", ""},
          {"FileOpenCsvFrequencies", "Open CSV Frequencies...", ""},
          {"FileGenerateCSVFile", "Generate CSV File...", "Cmd+G"},
          {"FileProcessDirectToCSV", "Process Direct To CSV...", ""},
          {"FileRecentItems", "Recent Items", "", Kind::SubMenu},
          {"FileQuit", "&Quit", "Cmd+Q", Kind::Quit}}},
        {"EditMenu", "&Edit",
         {{"EditUndo", "&Undo", "Cmd+Z"},
          {"EditSeparator1", "-", "", Kind::Separator},
          {"EditCut", "Cu&t", "Cmd+X"},
          {"EditCopy", "&Copy", "Cmd+C"},
          {"EditPaste", "&Paste", "Cmd+V"},
          {"EditClear", "&Delete", ""},
          {"EditSelectAll", "Select &All", "Cmd+A"},
          {"UntitledSeparator", "-", "", Kind::Separator},
          {"EditAutoSetGains", "Auto Set dB Sliders", "Cmd+B"},
          {"EditCopyWaterfallImage", "Copy Waterfall Image", "Cmd+I"},
          {"EditViewNotes", "View Notes", ""},
          {"EditRotateWaterfall", "Rotate Waterfall", "Cmd+T"},
          {"EditSeparator20", "-", "", Kind::Separator},
          {"EditStopProcesingAllFiles", "Stop Processing All Files", ""},
          {"EditSeparator2", "-", "", Kind::Separator},
          {"EditPreferences", "Preferences...", "", Kind::Preferences}}},
        {"ChannelsMenu", "Channels",
         {{"ChannelsPreviousChannel", "Previous Channel", "Cmd+D", Kind::Item, -1},
          {"ChannelsNextChannel", "Next Channel", "Cmd+U"},
          {"ChannelItem", "Untitled", "", Kind::Item, 0}}},
        {"HelpMenu", "Help",
         {{"HelpShowHelp", "Show Help", ""},
          {"EditAboutQuimbrel", "About Vantorel...", "", Kind::About}}},
    };
    return tables;
}

const char* kIndexProperty = "Index";
const char* kModelProperty = "vtMenuItem"; // set on the items this bar made and answers

QKeySequence KeyOf(const QString& shortcut)
{
    if (shortcut.isEmpty())
        return {};
    QString text = shortcut;
    text.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    return QKeySequence(text, QKeySequence::PortableText);
}

// A menu taller than the screen scrolls in one column. Left to the style, Qt lays it out in
// columns and cuts it at the screen's right edge, where the items past it can be reached
// only with the keyboard; the Channels menu of a long channel list is such a menu.
class ScrollingMenuStyle : public QProxyStyle {
public:
    // Looks as the application's style does: a copy of it, as a proxy owns its base.
    ScrollingMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

MainMenuBar* gShared = nullptr;

void DeleteShared()
{
    delete gShared;
    gShared = nullptr;
}

} // namespace

MainMenuBar& MainMenuBar::Shared()
{
    if (!gShared) {
        // Stored only once it is complete: a failed build leaves the slot empty.
        std::unique_ptr<MainMenuBar> bar(new MainMenuBar);
        bar->Build();
        gShared = bar.release();
        // Widgets have to go before the application object does.
        qAddPostRoutine(DeleteShared);
    }
    return *gShared;
}

MainMenuBar::MainMenuBar()
{
    qApp->installEventFilter(this);
}

MainMenuBar::~MainMenuBar()
{
    qDeleteAll(menus_);
    delete recentItems_;
}

void MainMenuBar::Build()
{
    for (const MenuTable& table : Tables()) {
        AddMenu(QString::fromLatin1(table.name), QString::fromUtf8(table.title));
        for (const Row& row : table.rows) {
            // Found again by name for every item, as any later addition is.
            QAction* item = AppendItem(QString::fromLatin1(table.name), QString::fromLatin1(row.name),
                                       QString::fromUtf8(row.caption), row.index);
            item->setShortcut(KeyOf(QString::fromLatin1(row.shortcut)));
            // The bar's keys work in every window of the program, as a menu bar's keys do.
            item->setShortcutContext(Qt::ApplicationShortcut);
            switch (row.kind) {
            case Kind::Separator:
                // A separator's caption is only the table's mark: styles draw any text it has.
                item->setText(QString());
                item->setSeparator(true);
                break;
            case Kind::Quit:
                item->setMenuRole(QAction::QuitRole);
                break;
            case Kind::About:
                item->setMenuRole(QAction::AboutRole);
                break;
            case Kind::Preferences:
                item->setMenuRole(QAction::PreferencesRole);
                break;
            case Kind::SubMenu:
                recentItems_ = new QMenu;
                recentItems_->setObjectName(QString::fromLatin1(row.name));
                recentItems_->setTitle(QString::fromUtf8(row.caption));
                item->setMenu(recentItems_);
                break;
            case Kind::Item:
                break;
            }
        }
    }
}

QMenu* MainMenuBar::AddMenu(const QString& name, const QString& title)
{
    QMenu* menu = NewMenu(name, title);
    menus_.append(menu);
    return menu;
}

QMenu* MainMenuBar::NewMenu(const QString& name, const QString& title)
{
    auto* menu = new QMenu;
    auto* style = new ScrollingMenuStyle;
    style->setParent(menu);
    menu->setStyle(style);
    menu->setObjectName(name);
    menu->setTitle(title);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setProperty(kModelProperty, true);
    connect(menu, &QMenu::aboutToShow, this, &MainMenuBar::EnableMenuItems);
    return menu;
}

QAction* MainMenuBar::AppendItem(const QString& menuName, const QString& name, const QString& caption,
                                 std::optional<int64_t> index)
{
    QMenu* menu = Child(menuName);
    if (!menu)
        throw NilObjectException("No menu named " + menuName.toStdString());
    QAction* item = NewItem(menu, name, caption, index);
    menu->addAction(item);
    return item;
}

void MainMenuBar::RemoveItemsFrom(const QString& menuName, int position)
{
    QMenu* old = Child(menuName);
    if (!old)
        throw NilObjectException("No menu named " + menuName.toStdString());
    const QList<QAction*> items = old->actions();
    if (position < 0 || position >= items.size())
        return;
    // Qt searches a menu's whole list to take one item out of it, so item by item a long
    // menu empties in time that grows with the square of its length. A new menu takes the
    // items that stay and the old one's place in every bar, and the old one goes whole.
    QMenu* fresh = NewMenu(old->objectName(), old->title());
    for (QAction* kept : items.first(position)) {
        old->removeAction(kept);
        if (kept->parent() == old)
            kept->setParent(fresh);
        fresh->addAction(kept);
    }
    for (QObject* holder : old->menuAction()->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(holder)) {
            widget->insertAction(old->menuAction(), fresh->menuAction());
            widget->removeAction(old->menuAction());
        }
    }
    menus_[menus_.indexOf(old)] = fresh;
    // One of its items may be the one whose choice is running now.
    old->deleteLater();
}

QAction* MainMenuBar::NewItem(QMenu* menu, const QString& name, const QString& caption, std::optional<int64_t> index)
{
    auto* item = new QAction(caption, menu);
    item->setObjectName(name);
    item->setMenuRole(QAction::NoRole);
    item->setProperty(kModelProperty, true);
    if (index)
        item->setProperty(kIndexProperty, QVariant::fromValue<qint64>(*index));
    connect(item, &QAction::triggered, this, [this, item] { Dispatch(item); });
    return item;
}

std::optional<int64_t> MainMenuBar::Index(const QAction* item)
{
    const QVariant v = item ? item->property(kIndexProperty) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

QList<QMenu*> MainMenuBar::Menus() const
{
    return menus_;
}

QMenu* MainMenuBar::Child(const QString& menuName) const
{
    for (QMenu* menu : menus_)
        if (menu->objectName() == menuName)
            return menu;
    return nullptr;
}

void MainMenuBar::ForEachItem(const std::function<bool(QAction*)>& visit) const
{
    std::function<bool(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (!visit(item))
                return false;
            if (QMenu* sub = item->menu<QMenu*>(); sub && !walk(sub))
                return false;
        }
        return true;
    };
    for (QMenu* menu : menus_)
        if (!visit(menu->menuAction()) || !walk(menu))
            return;
}

QAction* MainMenuBar::Lookup(const QString& name) const
{
    QAction* found = nullptr;
    ForEachItem([&](QAction* item) {
        if (item->objectName() == name)
            found = item;
        return !found;
    });
    return found;
}

QAction* MainMenuBar::Lookup(const QString& name, int64_t index) const
{
    QAction* found = nullptr;
    ForEachItem([&](QAction* item) {
        if (item->objectName() == name && Index(item) == index)
            found = item;
        return !found;
    });
    return found;
}

QMenu* MainMenuBar::SubMenu(const QString& name) const
{
    QAction* item = Lookup(name);
    return item ? item->menu<QMenu*>() : nullptr;
}

QMenuBar* MainMenuBar::NewMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    for (QMenu* menu : menus_)
        bar->addMenu(menu);
    return bar;
}

QMenuBar* MainMenuBar::InstallOn(QMainWindow* window)
{
    QMenuBar* bar = NewMenuBar(window);
    window->setMenuBar(bar);
    return bar;
}

MenuHandlers& MainMenuBar::WindowHandlers(QWidget* window)
{
    window = window->window();
    auto& slot = windowHandlers_[window];
    if (!slot) {
        slot = std::make_unique<MenuHandlers>();
        connect(window, &QObject::destroyed, this, [this, window] { windowHandlers_.erase(window); });
    }
    return *slot;
}

QWidget* MainMenuBar::FrontWindow() const
{
    return QApplication::activeWindow();
}

bool MainMenuBar::CanChoose(QAction* item, const MenuHandlers* front) const
{
    const QString name = item->objectName();
    // Recent Items is on whenever menus are prepared, also while it lists nothing.
    if (item->menu<QMenu*>() == recentItems_)
        return true;
    if ((front && front->Has(name)) || appHandlers_.Has(name))
        return true;
    if (item->menuRole() == QAction::QuitRole)
        return true;
    return StandardEditItems::IsStandardEditItem(name) && StandardEditItems::CanDo(name, QApplication::focusWidget());
}

void MainMenuBar::EnableMenuItems()
{
    QWidget* window = FrontWindow();
    const auto it = window ? windowHandlers_.find(window) : windowHandlers_.end();
    MenuHandlers* front = it != windowHandlers_.end() ? it->second.get() : nullptr;
    for (QMenu* menu : menus_)
        menu->menuAction()->setEnabled(true);
    ForEachItem([&](QAction* item) {
        // Menu titles stay on; items of others (the recent entries) enable themselves.
        if (!item->isSeparator() && item->property(kModelProperty).toBool() && !menus_.contains(item->menu<QMenu*>()))
            item->setEnabled(CanChoose(item, front));
        return true;
    });
    if (appHandlers_.EnableMenuItems)
        appHandlers_.EnableMenuItems();
    if (front && front->EnableMenuItems)
        front->EnableMenuItems();
}

bool MainMenuBar::Dispatch(QAction* item)
{
    const QString name = item->objectName();
    const int64_t index = Index(item).value_or(0);
    if (QWidget* window = FrontWindow()) {
        const auto it = windowHandlers_.find(window);
        if (it != windowHandlers_.end() && it->second->Handle(name, index))
            return true;
    }
    if (appHandlers_.Handle(name, index))
        return true;
    if (StandardEditItems::IsStandardEditItem(name))
        return StandardEditItems::Do(name, QApplication::focusWidget());
    if (item->menuRole() == QAction::QuitRole) {
        QCoreApplication::quit();
        return true;
    }
    return false;
}

bool MainMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    QAction* owner = nullptr;
    ForEachItem([&](QAction* item) {
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed)
            owner = item;
        return !owner;
    });
    if (!owner)
        return false;
    EnableMenuItems();
    // A key the bar owns beats a text field's own use of it (Ctrl+U deletes a line there);
    // the standard Edit keys stay with the text control, which handles them itself.
    if (owner->isEnabled() && !StandardEditItems::IsStandardEditItem(owner->objectName())) {
        event->ignore();
        return true;
    }
    return false;
}
