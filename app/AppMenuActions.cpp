/*
 * Registers the application's own menu items with the shared menu bar's application handlers and
 * carries out each one: the about box, stopping all processing, the preferences window and opening
 * a CSV frequency list. Every action returns true, also when the user cancels or nothing is done.
 */
#include "app/App.h"
#include "app/BuildSettings.h"
#include "app/MainMenuBar.h"
#include "app/WindowPreferences.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

// Runs from the constructor once the shared menu bar exists; the CSV item is bound later, by
// SetCsvFrequenciesLoader.
void App::AddMenuHandlers()
{
    MenuHandlers& handlers = MainMenuBar::Shared().ApplicationHandlers();
    handlers.AddMenuHandler(QStringLiteral("EditAboutQuimbrel"), MenuHandlers::Plain([this] { return _EditAboutQuimbrel_Action(); }));
    handlers.AddMenuHandler(QStringLiteral("EditStopProcesingAllFiles"),
                            MenuHandlers::Plain([this] { return _EditStopProcesingAllFiles_Action(); }));
    handlers.AddMenuHandler(QStringLiteral("EditPreferences"), MenuHandlers::Plain([this] { return _EditPreferences_Action(); }));
}

bool App::_EditAboutQuimbrel_Action()
{
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(Version());
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* visit = box.addButton(QStringLiteral("Visit Website"), QMessageBox::ActionRole);
    box.setDefaultButton(ok);
    box.exec();
    // Only the Visit Website button opens the product page; OK or closing the box does nothing
    // more.
    if (box.clickedButton() == visit)
        openUrl(QUrl(QString::fromUtf8(kProductWebPage)));
    return true;
}

bool App::_EditStopProcesingAllFiles_Action()
{
    // Goes through runFlags, which the header shares with the processing thread and the directory
    // watcher.
    runFlags.StopAll();
    return true;
}

bool App::_EditPreferences_Action()
{
    // Show, raise and activate together bring the preferences window to the front whether it was
    // hidden, behind others or already in front.
    WindowPreferences* window = WindowPreferences::Instance();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// Binding the item here keeps File > Open CSV Frequencies unanswered until a loader exists; a
// second call replaces the stored loader.
void App::SetCsvFrequenciesLoader(std::function<void(const FileReference&)> load)
{
    csvFrequenciesLoader_ = std::move(load);
    MainMenuBar::Shared().ApplicationHandlers().AddMenuHandler(
        QStringLiteral("FileOpenCsvFrequencies"), MenuHandlers::Plain([this] { return _FileOpenCsvFrequencies_Action(); }));
}

bool App::_FileOpenCsvFrequencies_Action()
{
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open CSV Frequencies"), {}, textType.name);
    // A cancelled dialog gives an empty path; that, a file gone since it was picked, or an empty
    // loader ends the action quietly.
    if (chosen.isEmpty() || !QFileInfo::exists(chosen) || !csvFrequenciesLoader_)
        return true;
    csvFrequenciesLoader_(FileReference(chosen));
    return true;
}
