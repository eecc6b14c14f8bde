// The accessors of the shared menu bar's items that each tool window offers, one per item and
// named after it. Each looks its item up anew, so it sees the bar as the main window has left
// it (the Channels menu's channel items included), and changes nothing.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QAction;
class QMainWindow;

// The three kinds an item is built as: the About and Preferences items are application-menu
// items, Quit is the quit item, everything else (the four menus too) is a plain item.
enum class MenuItemKind { MenuItem, AppleMenuItem, QuitMenuItem };
MenuItemKind KindOf(const QAction* item);

class ToolMenuItems {
public:
    QAction* HelpMenu() const { return Item("HelpMenu"); }
    QAction* EditAboutQuimbrel() const { return Item("EditAboutQuimbrel", MenuItemKind::AppleMenuItem); }
    QAction* HelpShowHelp() const { return Item("HelpShowHelp"); }
    QAction* ChannelsMenu() const { return Item("ChannelsMenu"); }
    QAction* ChannelItem(int64_t index) const { return Item("ChannelItem", MenuItemKind::MenuItem, index); }
    QAction* ChannelsNextChannel() const { return Item("ChannelsNextChannel"); }
    QAction* ChannelsPreviousChannel(int64_t index) const
    {
        return Item("ChannelsPreviousChannel", MenuItemKind::MenuItem, index);
    }
    QAction* EditMenu() const { return Item("EditMenu"); }
    QAction* EditPreferences() const { return Item("EditPreferences", MenuItemKind::AppleMenuItem); }
    QAction* EditSeparator2() const { return Item("EditSeparator2"); }
    QAction* EditStopProcesingAllFiles() const { return Item("EditStopProcesingAllFiles"); }
    QAction* EditSeparator20() const { return Item("EditSeparator20"); }
    QAction* EditRotateWaterfall() const { return Item("EditRotateWaterfall"); }
    QAction* EditViewNotes() const { return Item("EditViewNotes"); }
    QAction* EditCopyWaterfallImage() const { return Item("EditCopyWaterfallImage"); }
    QAction* EditAutoSetGains() const { return Item("EditAutoSetGains"); }
    QAction* UntitledSeparator() const { return Item("UntitledSeparator"); }
    QAction* EditSelectAll() const { return Item("EditSelectAll"); }
    QAction* EditClear() const { return Item("EditClear"); }
    QAction* EditPaste() const { return Item("EditPaste"); }
    QAction* EditCopy() const { return Item("EditCopy"); }
    QAction* EditCut() const { return Item("EditCut"); }
    QAction* EditSeparator1() const { return Item("EditSeparator1"); }
    QAction* EditUndo() const { return Item("EditUndo"); }
    QAction* FileMenu() const { return Item("FileMenu"); }
    QAction* FileQuit() const { return Item("FileQuit", MenuItemKind::QuitMenuItem); }
    QAction* FileRecentItems() const { return Item("FileRecentItems"); }
    QAction* FileProcessDirectToCSV() const { return Item("FileProcessDirectToCSV"); }
    QAction* FileGenerateCSVFile() const { return Item("FileGenerateCSVFile"); }
    QAction* FileOpenCsvFrequencies() const { return Item("FileOpenCsvFrequencies"); }
    QAction* FileCombineFFTFiles() const { return Item("FileCombineFFTFiles"); }
    QAction* EditSeparator10() const { return Item("EditSeparator10"); }
    QAction* FileDefaultPalette() const { return Item("FileDefaultPalette"); }
    QAction* FileSetPalette() const { return Item("FileSetPalette"); }
    QAction* FileSaveWaterfallImage() const { return Item("FileSaveWaterfallImage"); }
    QAction* FileCloseWindow() const { return Item("FileCloseWindow"); }
    QAction* FileOpenIQFIles() const { return Item("FileOpenIQFIles"); }
    QAction* FileOpenFFTFile() const { return Item("FileOpenFFTFile"); }

protected:
    explicit ToolMenuItems(const QMainWindow* window) : window_(window) {}

private:
    // The bar's item of that name (and index) when it is of that kind; nullptr when no item
    // bears it or it is of another kind. A window without a menu bar raises NilObjectException.
    QAction* Item(const char* name, MenuItemKind kind = MenuItemKind::MenuItem,
                  std::optional<int64_t> index = std::nullopt) const;

    const QMainWindow* window_;
};
