/*
 * Tests the shared menu bar: its menus, items, captions, shortcuts, roles and indices, and that
 * every window it is installed on shows the same menu objects. It also tests how a choice is
 * routed. A choice goes to the front window's handlers first and falls back to the application's
 * when the window has none or its handler returns false. Enabling follows the same handlers, with
 * a window hook run afterwards. MainMenuBar::Shared() lives across tests, so tests remove the
 * items they append and TearDown clears the application handlers.
 */
#include "app/MainMenuBar.h"
#include "tests/support/GuiTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One line per item: name, caption, shortcut, role and Index where there is one.
QStringList Dump(const QMenu* menu)
{
    // Builds lines such as ChannelsPreviousChannel | Previous Channel | Ctrl+D | index -1; a role
    // is written as its enum number, and separators get a marker.
    QStringList lines;
    for (const QAction* item : menu->actions()) {
        QString line = item->objectName() + " | " + item->text() + " | " + item->shortcut().toString();
        if (item->menuRole() != QAction::NoRole)
            line += " | role " + QString::number(int(item->menuRole()));
        // Index is optional; an item without one adds nothing.
        if (auto index = MainMenuBar::Index(item))
            line += " | index " + QString::number(*index);
        if (item->isSeparator())
            line += " | separator";
        lines << line;
    }
    return lines;
}

// A text field that claims every key for itself, as line edits do with Ctrl+U where the
// desktop's key bindings make it "delete the line".
class GreedyField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Accepting ShortcutOverride claims the key for the field before shortcuts are matched; the
    // tests check that the bar's own shortcuts still win over this.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
};

class MainMenuBarTest : public ::testing::Test {
protected:
    // The same bar object in every test, so changes made here stay unless undone.
    MainMenuBar& bar = MainMenuBar::Shared();
    // An empty handler set replaces the application's, so handlers that capture a test's locals do
    // not outlive the test.
    void TearDown() override { bar.ApplicationHandlers() = MenuHandlers(); }

    // A window carrying the bar, shown and in front.
    std::unique_ptr<QMainWindow> FrontWindow(bool withBar = true)
    {
        // With withBar false the window never installs the bar, which tests routing for windows
        // without one.
        auto w = std::make_unique<QMainWindow>();
        if (withBar)
            bar.InstallOn(w.get());
        auto* field = new GreedyField(w.get());
        field->setObjectName("field");
        w->setCentralWidget(field);
        w->show();
        w->activateWindow();
        // Waits until the window is active, so it is the front window for dispatch and key events.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Focus goes to the field after activation, so key clicks and edit items act on it.
        field->setFocus();
        return w;
    }
};

TEST_F(MainMenuBarTest, MenusItemsCaptionsAndShortcuts)
{
    EXPECT_EQ(&MainMenuBar::Shared(), &bar);
    QStringList titles;
    for (QMenu* menu : bar.Menus())
        titles << menu->objectName() + " | " + menu->title();
    // Titles keep their & mnemonic markers where they have them.
    EXPECT_EQ(titles, QStringList({"FileMenu | &File", "EditMenu | &Edit", "ChannelsMenu | Channels", "HelpMenu | Help"}));

    // Separators are named items with an empty caption and shortcut; the items with menu roles
    // show them as numbers.
    const QStringList file = {
        "FileOpenFFTFile | Open FFT File... | Ctrl+L",
        "FileOpenIQFIles | Open I/Q FIle(s) | Ctrl+O",
        "FileCloseWindow | Close Window | Ctrl+W",
        "FileSaveWaterfallImage | Save Waterfall Image... | ",
        "FileSetPalette | Load Palette File... | ",
        "FileDefaultPalette | Default Palette | ",
        "EditSeparator10 |  |  | separator",
        "FileCombineFFTFiles | Combine FFT Files... | ",
        "FileOpenCsvFrequencies | Open CSV Frequencies... | ",
        "FileGenerateCSVFile | Generate CSV File... | Ctrl+G",
        "FileProcessDirectToCSV | Process Direct To CSV... | ",
        "FileRecentItems | Recent Items | ",
        "FileQuit | &Quit | Ctrl+Q | role " + QString::number(int(QAction::QuitRole)),
    };
    const QStringList edit = {
        "EditUndo | &Undo | Ctrl+Z",
        "EditSeparator1 |  |  | separator",
        "EditCut | Cu&t | Ctrl+X",
        "EditCopy | &Copy | Ctrl+C",
        "EditPaste | &Paste | Ctrl+V",
        "EditClear | &Delete | ",
        "EditSelectAll | Select &All | Ctrl+A",
        "UntitledSeparator |  |  | separator",
        "EditAutoSetGains | Auto Set dB Sliders | Ctrl+B",
        "EditCopyWaterfallImage | Copy Waterfall Image | Ctrl+I",
        "EditViewNotes | View Notes | ",
        "EditRotateWaterfall | Rotate Waterfall | Ctrl+T",
        "EditSeparator20 |  |  | separator",
        "EditStopProcesingAllFiles | Stop Processing All Files | ",
        "EditSeparator2 |  |  | separator",
        "EditPreferences | Preferences... |  | role " + QString::number(int(QAction::PreferencesRole)),
    };
    // Previous Channel carries index -1 and the placeholder channel item carries index 0; Next
    // Channel has none.
    const QStringList channels = {
        "ChannelsPreviousChannel | Previous Channel | Ctrl+D | index -1",
        "ChannelsNextChannel | Next Channel | Ctrl+U",
        "ChannelItem | Untitled |  | index 0",
    };
    const QStringList help = {
        "HelpShowHelp | Show Help | ",
        "EditAboutQuimbrel | About Vantorel... |  | role " + QString::number(int(QAction::AboutRole)),
    };
    EXPECT_EQ(Dump(bar.Child("FileMenu")), file);
    EXPECT_EQ(Dump(bar.Child("EditMenu")), edit);
    EXPECT_EQ(Dump(bar.Child("ChannelsMenu")), channels);
    EXPECT_EQ(Dump(bar.Child("HelpMenu")), help);

    // A repeated shortcut fails, naming the later item. The total is 5 in File, 8 in Edit and 2 in
    // Channels, 15 in all.
    QSet<QKeySequence> keys;
    for (QMenu* menu : bar.Menus())
        for (QAction* item : menu->actions())
            if (!item->shortcut().isEmpty()) {
                EXPECT_FALSE(keys.contains(item->shortcut())) << item->objectName().toStdString();
                keys.insert(item->shortcut());
            }
    EXPECT_EQ(keys.size(), 15);

    EXPECT_EQ(bar.Lookup("EditStopProcesingAllFiles")->text(), "Stop Processing All Files");
    // Lookup goes by exact object name, so a name with one letter more finds nothing.
    EXPECT_EQ(bar.Lookup("EditStopProcessingAllFiles"), nullptr);
    // With an index, Lookup picks among items that share a name.
    EXPECT_EQ(bar.Lookup("ChannelItem", 0)->text(), "Untitled");
    EXPECT_EQ(bar.Lookup("ChannelItem", 1), nullptr);
    ASSERT_NE(bar.SubMenu("FileRecentItems"), nullptr);
    // Recent Items is a submenu, empty at the start.
    EXPECT_TRUE(bar.SubMenu("FileRecentItems")->isEmpty());
}

TEST_F(MainMenuBarTest, EveryHolderShowsTheSameItems)
{
    auto first = FrontWindow();
    auto second = FrontWindow();
    // The new item gets index 7 and lands in the one shared Channels menu.
    QAction* added = bar.AppendItem("ChannelsMenu", "ChannelItem", "540 kHz", 7);
    for (QMainWindow* w : {first.get(), second.get()}) {
        QList<QAction*> menus = w->menuBar()->actions();
        ASSERT_EQ(menus.size(), 4);
        // Every window's third title holds the same QMenu object, so one append shows in each.
        EXPECT_EQ(menus[2]->menu<QMenu*>(), bar.Child("ChannelsMenu"));
        EXPECT_TRUE(menus[2]->menu<QMenu*>()->actions().contains(added));
    }
    EXPECT_EQ(bar.Lookup("ChannelItem", 7), added);
    // Removing from the last position drops only the added item, leaving the shared bar as it was
    // for later tests.
    bar.RemoveItemsFrom("ChannelsMenu", int(bar.Child("ChannelsMenu")->actions().size()) - 1);
    EXPECT_FALSE(bar.Child("ChannelsMenu")->actions().contains(added));
}

// Emptying a menu from a position on leaves the items before it working, in every holder,
// and the bar's own lookups find the menu the holders show.
TEST_F(MainMenuBarTest, ItemsRemovedFromAPositionOnGoInEveryHolder)
{
    auto first = FrontWindow();
    auto second = FrontWindow();
    const QStringList before = Dump(bar.Child("ChannelsMenu"));
    // Five items with indices 100 to 104 and captions 531, 540, 549, 558 and 567 kHz.
    for (int i = 0; i < 5; ++i)
        bar.AppendItem("ChannelsMenu", "ChannelItem", QString("%1 kHz").arg(531 + 9 * i), 100 + i);
    // Removing from the old item count, 3, takes exactly the five appended items.
    bar.RemoveItemsFrom("ChannelsMenu", int(before.size()));

    QMenu* menu = bar.Child("ChannelsMenu");
    EXPECT_EQ(Dump(menu), before);
    EXPECT_EQ(bar.Menus()[2], menu);
    // The title action that Lookup returns belongs to the menu the windows show.
    EXPECT_EQ(bar.Lookup("ChannelsMenu"), menu->menuAction());
    EXPECT_EQ(bar.Lookup("ChannelItem", 100), nullptr);
    for (QMainWindow* w : {first.get(), second.get()}) {
        const QList<QAction*> titles = w->menuBar()->actions();
        ASSERT_EQ(titles.size(), 4);
        EXPECT_EQ(titles[2]->menu<QMenu*>(), menu);
    }
    QStringList calls;
    // Next Channel still reaches a handler after the removal.
    bar.WindowHandlers(second.get()).AddMenuHandler("ChannelsNextChannel", [&] { calls << "next"; return true; });
    bar.EnableMenuItems();
    bar.Lookup("ChannelsNextChannel")->trigger();
    EXPECT_EQ(calls, QStringList({"next"}));
    // Running deferred deletions shows that the removal takes no earlier item with it later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Dump(bar.Child("ChannelsMenu")), before);
}

TEST_F(MainMenuBarTest, ChoiceGoesToFrontWindowThenApplication)
{
    auto back = FrontWindow();
    auto front = FrontWindow();
    QStringList calls;
    // Both windows answer Show Help, but only the front one's handler runs.
    bar.WindowHandlers(back.get()).AddMenuHandler("HelpShowHelp", [&] { calls << "back"; return true; });
    bar.WindowHandlers(front.get()).AddMenuHandler("HelpShowHelp", [&] { calls << "front"; return true; });
    // Handlers taking an int64_t receive the item's index: 3 for the appended channel, -1 for
    // Previous Channel.
    bar.WindowHandlers(front.get()).AddMenuHandler("ChannelItem", [&](int64_t i) { calls << "item " + QString::number(i); return true; });
    bar.WindowHandlers(front.get()).AddMenuHandler("ChannelsPreviousChannel", [&](int64_t i) { calls << "prev " + QString::number(i); return true; });
    // Returning false declines, so the application's handler runs next.
    bar.WindowHandlers(front.get()).AddMenuHandler("FileSetPalette", [&] { calls << "declined"; return false; });
    bar.ApplicationHandlers().AddMenuHandler("FileSetPalette", [&] { calls << "app palette"; return true; });
    bar.ApplicationHandlers().AddMenuHandler("HelpShowHelp", [&] { calls << "app help"; return true; });
    bar.ApplicationHandlers().AddMenuHandler("EditAboutQuimbrel", [&] { calls << "about"; return true; });

    QAction* channel = bar.AppendItem("ChannelsMenu", "ChannelItem", "531 kHz", 3);
    bar.EnableMenuItems();
    bar.Lookup("HelpShowHelp")->trigger();
    channel->trigger();
    bar.Lookup("ChannelsPreviousChannel")->trigger();
    bar.Lookup("FileSetPalette")->trigger();
    bar.Lookup("EditAboutQuimbrel")->trigger();
    // Dispatch returns false when no one answers the item.
    EXPECT_FALSE(bar.Dispatch(bar.Lookup("FileCombineFFTFiles")));
    // The application's Show Help is not called because the front window answered first.
    EXPECT_EQ(calls, QStringList({"front", "item 3", "prev -1", "declined", "app palette", "about"}));

    // A window without handlers of its own in front: the application's answer.
    calls.clear();
    // The front window now has neither the bar nor handlers, so the application answers.
    auto plain = FrontWindow(false);
    bar.EnableMenuItems();
    bar.Lookup("HelpShowHelp")->trigger();
    EXPECT_EQ(calls, QStringList({"app help"}));
    // Removes the appended channel so the shared menu is back to its own items.
    bar.RemoveItemsFrom("ChannelsMenu", int(bar.Child("ChannelsMenu")->actions().indexOf(channel)));
}

TEST_F(MainMenuBarTest, ItemsAreEnabledByWhoAnswersThem)
{
    auto window = FrontWindow();
    bar.WindowHandlers(window.get()).AddMenuHandler("EditRotateWaterfall", [] { return true; });
    bar.ApplicationHandlers().AddMenuHandler("EditStopProcesingAllFiles", [] { return true; });
    // The window's hook runs after enabling by handlers and can override it, here turning off an
    // item the application answers.
    bar.WindowHandlers(window.get()).EnableMenuItems = [&] { bar.Lookup("EditStopProcesingAllFiles")->setEnabled(false); };
    bar.EnableMenuItems();
    EXPECT_TRUE(bar.Lookup("EditRotateWaterfall")->isEnabled());
    EXPECT_FALSE(bar.Lookup("EditStopProcesingAllFiles")->isEnabled());
    // No handler anywhere, so the item is off.
    EXPECT_FALSE(bar.Lookup("FileCombineFFTFiles")->isEnabled());
    EXPECT_TRUE(bar.Lookup("FileRecentItems")->isEnabled()); // empty, still on
    // Quit and the Edit title stay on even though no handler is set for them here.
    EXPECT_TRUE(bar.Lookup("FileQuit")->isEnabled());
    EXPECT_TRUE(bar.Lookup("EditMenu")->isEnabled());

    // The hook is cleared before another window comes to the front.
    bar.WindowHandlers(window.get()).EnableMenuItems = nullptr;
    auto other = FrontWindow();
    bar.EnableMenuItems();
    // With the handler-less window in front, the first window's Rotate no longer counts, and the
    // application's Stop Processing is on again.
    EXPECT_FALSE(bar.Lookup("EditRotateWaterfall")->isEnabled());
    EXPECT_TRUE(bar.Lookup("EditStopProcesingAllFiles")->isEnabled());
}

TEST_F(MainMenuBarTest, StandardEditItemsActOnTheFocusedTextField)
{
    auto window = FrontWindow();
    auto* field = window->findChild<QLineEdit*>("field");
    field->setText("1220");
    // Enabling is redone before each item, since selection and clipboard change what is available:
    // Copy is off with nothing selected, and Select All is on with text present.
    bar.EnableMenuItems();
    EXPECT_TRUE(bar.Lookup("EditSelectAll")->isEnabled());
    EXPECT_FALSE(bar.Lookup("EditCopy")->isEnabled());
    bar.Lookup("EditSelectAll")->trigger();
    EXPECT_EQ(field->selectedText(), "1220");
    bar.EnableMenuItems();
    bar.Lookup("EditCut")->trigger();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1220");
    bar.EnableMenuItems();
    bar.Lookup("EditPaste")->trigger();
    bar.Lookup("EditPaste")->trigger();
    // Cut empties the field, and two pastes of 1220 give 12201220.
    EXPECT_EQ(field->text(), "12201220");
    bar.EnableMenuItems();
    bar.Lookup("EditUndo")->trigger();
    // One undo takes back the second paste.
    EXPECT_EQ(field->text(), "1220");
}

TEST_F(MainMenuBarTest, OwnedShortcutsBeatTheTextFieldStandardOnesDoNot)
{
    auto window = FrontWindow();
    auto* field = window->findChild<QLineEdit*>("field");
    int next = 0;
    bar.WindowHandlers(window.get()).AddMenuHandler("ChannelsNextChannel", [&] { ++next; return true; });
    field->setText("abc");
    ASSERT_TRUE(field->hasFocus());
    // Ctrl+U is a bar shortcut, so it reaches Next Channel and the field's text stays as it was.
    QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(field->text(), "abc");

    // Ctrl+A is a standard edit key, so the field keeps it and selects its text.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "abc");
}

TEST_F(MainMenuBarTest, ShortcutsReachAWindowWithoutABar)
{
    auto main = FrontWindow();
    // The window in front has no bar, yet Ctrl+W still reaches its own handler.
    auto help = FrontWindow(false);
    int closed = 0;
    bar.WindowHandlers(help.get()).AddMenuHandler("FileCloseWindow", [&] { ++closed; return true; });
    QTest::keyClick(help->findChild<QLineEdit*>("field"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closed, 1);
}

} // namespace
