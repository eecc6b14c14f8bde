#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "setup/OpenIqFilesWindow.h"
#include "tools/ToolWindows.h"

int main(int argc, char** argv)
{
    // Qt 6 draws at the screen's full resolution on its own.
    App app(argc, argv);
    app.Event_Open();
    RegisterSetupWindows();
    RegisterToolWindows();
    // The main window reads settings that only the Open event loads, so it comes after it.
    app.RunGuarded([] { MainWindow::Instance(); });
    return app.exec();
}
