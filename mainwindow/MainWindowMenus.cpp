// The main window's menu handlers, bound by item name, and its enabling pass.
#include "mainwindow/MainWindow.h"

#include "app/App.h"
#include "app/HelpWindow.h"
#include "app/MainMenuBar.h"
#include "app/NotesWindow.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QHash>
#include <QLabel>

namespace {

// Built on first use as a function-local static, so a registration made before any menu is used
// lands in the same table that ShowWindow reads later; every MainWindow shares this one table.
QHash<QString, std::function<void()>>& WindowOpeners()
{
    static QHash<QString, std::function<void()>> openers;
    return openers;
}

// Does nothing when no opener was registered under the name or when the stored function is empty,
// so a menu item whose window was never registered opens nothing.
void ShowWindow(const QString& windowName)
{
    if (const auto it = WindowOpeners().constFind(windowName); it != WindowOpeners().constEnd() && *it)
        (*it)();
}

// A second table, kept apart from WindowOpeners, for windows that are opened with a RunRequest
// rather than with no arguments.
QHash<QString, std::function<void(const RunRequest&)>>& RunWindowOpeners()
{
    static QHash<QString, std::function<void(const RunRequest&)>> openers;
    return openers;
}

// Throws NilObjectException instead of returning null, so a menu item that was renamed or removed
// stops the enabling pass loudly.
QAction* MenuItem(const char* name)
{
    QAction* item = MainMenuBar::Shared().Lookup(QString::fromLatin1(name));
    if (!item)
        throw NilObjectException(std::string("The menu bar has no item ") + name);
    return item;
}

} // namespace

// QHash::insert replaces any opener already stored under the name, so the last registration wins.
void MainWindow::SetWindowOpener(const QString& windowName, std::function<void()> show)
{
    WindowOpeners().insert(windowName, std::move(show));
}

// Same as SetWindowOpener, but stores into the table of run openers.
void MainWindow::SetRunWindowOpener(const QString& windowName, std::function<void(const RunRequest&)> show)
{
    RunWindowOpeners().insert(windowName, std::move(show));
}

void MainWindow::PreStartProcessing(const FileReference& outputFile, const QStringList& recordings,
                                    int64_t displayWidth, double freqWidthHz, int64_t fftSize, bool use9kHz,
                                    bool use10kHz, bool useCustom, const std::vector<double>& customFreqs,
                                    bool useNdb, int64_t speedup, int64_t divide, int64_t /*channel*/)
{
    // The label is reset before the run window opens, and it is reset even when no
    // AutoProcessWindow opener is registered.
    remainingTimeLabel_->setText(QStringLiteral("0% completed"));
    const RunRequest run{outputFile, recordings, displayWidth, freqWidthHz, fftSize, use9kHz, use10kHz,
                         useCustom, customFreqs, useNdb, speedup, divide};
    // When no opener is registered under "AutoProcessWindow", the packed RunRequest is dropped and
    // only the label changes.
    if (const auto it = RunWindowOpeners().constFind(QStringLiteral("AutoProcessWindow"));
        it != RunWindowOpeners().constEnd() && *it)
        (*it)(run);
}

void MainWindow::AddMenuHandlers()
{
    // These handlers belong to this window on the shared menu bar; each menu item name in the
    // table below is bound to one member action.
    MenuHandlers& handlers = MainMenuBar::Shared().WindowHandlers(this);
    // The Channels items are bound with the Channels menu (OpenChannels).
    const std::pair<const char*, bool (MainWindow::*)()> plain[] = {
        {"FileOpenIQFIles", &MainWindow::_FileOpenIQFIles_Action},
        {"FileOpenFFTFile", &MainWindow::_FileOpenFFTFile_Action},
        {"EditCopyWaterfallImage", &MainWindow::_EditCopyWaterfallImage_Action},
        {"FileSaveWaterfallImage", &MainWindow::_FileSaveWaterfallImage_Action},
        {"EditViewNotes", &MainWindow::_EditViewNotes_Action},
        {"HelpShowHelp", &MainWindow::_HelpShowHelp_Action},
        {"FileGenerateCSVFile", &MainWindow::_FileGenerateCSVFile_Action},
        {"EditAutoSetGains", &MainWindow::_EditAutoSetGains_Action},
        {"EditRotateWaterfall", &MainWindow::_EditRotateWaterfall_Action},
        {"FileSetPalette", &MainWindow::_FileSetPalette_Action},
        {"FileDefaultPalette", &MainWindow::_FileDefaultPalette_Action},
        {"FileCombineFFTFiles", &MainWindow::_FileCombineFFTFiles_Action},
    };
    // Each lambda captures this and a copy of the member pointer and returns the action's bool.
    for (const auto& [name, handler] : plain)
        handlers.AddMenuHandler(QString::fromLatin1(name), MenuHandlers::Plain([this, h = handler] { return (this->*h)(); }));
    handlers.EnableMenuItems = [this] { Event_EnableMenuItems(); };
}

void MainWindow::Event_EnableMenuItems()
{
    // Copy and Save both need a loaded picture; Notes needs an open FFT file.
    const bool picture = !pic.isNull();
    MenuItem("EditCopyWaterfallImage")->setEnabled(picture);
    MenuItem("FileSaveWaterfallImage")->setEnabled(picture);
    MenuItem("EditViewNotes")->setEnabled(fVirtualVolume != nullptr);
    MenuItem("FileGenerateCSVFile")->setEnabled(theReadDataThread && displayFrequency);
    // These are the same conditions CalcMinMaxDb checks before it sets any slider, plus a
    // non-empty level buffer, so the item is only enabled when it can change the gains.
    MenuItem("EditAutoSetGains")->setEnabled(displayFrequency && theReadDataThread && displayFrequency->dbBuf->Size() > 0
                                             && nLines >= 1 && theReadDataThread->displayWidth >= 1);
}

// Warns first when recordings were already processed, then opens the registered window.
bool MainWindow::_FileOpenIQFIles_Action()
{
    if (App* app = App::Instance())
        app->WarnIfAlreadyProcessed();
    ShowWindow(QStringLiteral("OpenIqFilesWindow"));
    return true;
}

bool MainWindow::_EditViewNotes_Action()
{
    // Returns without opening anything when no FFT file is open; Event_EnableMenuItems also
    // disables the item in that case.
    if (!fVirtualVolume)
        return true;
    if (NotesWindow* notes = NotesWindow::Instance()) {
        notes->show();
        notes->raise();
        notes->activateWindow();
    }
    return true;
}

bool MainWindow::_HelpShowHelp_Action()
{
    // Unlike NotesWindow, the help window instance is used without a null check.
    HelpWindow* help = HelpWindow::Instance();
    help->show();
    help->raise();
    help->activateWindow();
    return true;
}

bool MainWindow::_FileGenerateCSVFile_Action()
{
    ShowWindow(QStringLiteral("ProcessFreqListWindow"));
    return true;
}

bool MainWindow::_FileCombineFFTFiles_Action()
{
    // The combine window's opener leaves an open one where it is.
    ShowWindow(QStringLiteral("WindowCombineFftFiles"));
    // Like every handler in this file, it returns true whatever happened.
    return true;
}
