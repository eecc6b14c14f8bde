#include "tools/ProcessDirectToCsv.h"

#include "app/MainMenuBar.h"
#include "tools/WindowSelectIQFiles.h"

void RegisterProcessDirectToCsv()
{
    // Served whichever window is in front; an open dialog comes to the front unchanged.
    MainMenuBar::Shared().ApplicationHandlers().AddMenuHandler(
        QStringLiteral("FileProcessDirectToCSV"), MenuHandlers::Plain([] {
            WindowSelectIQFiles* dialog = WindowSelectIQFiles::Instance();
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
            return true;
        }));
}
