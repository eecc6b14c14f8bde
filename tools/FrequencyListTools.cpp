/*
 * Connects the frequency list windows to the main program: an opener for the window named
 * ProcessFreqListWindow, the waterfall's AddFrequency hook and the app's CSV frequency loader.
 */
#include "tools/FrequencyListTools.h"

#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallTargets.h"
#include "tools/ProcessFreqListWindow.h"
#include "tools/WindowCsvFrequencyList.h"

void RegisterFrequencyListTools()
{
    MainWindow::SetWindowOpener(QStringLiteral("ProcessFreqListWindow"), [] {
        ProcessFreqListWindow* window = ProcessFreqListWindow::Instance();
        window->show();
        window->raise();
        window->activateWindow();
    });
    WaterfallTargets::Shared().AddFrequency = [](double kHz) { WindowCsvFrequencyList::Instance()->AddFrequency(kHz); };
    // With no App instance, the loader is left unset.
    if (App* app = App::Instance())
        app->SetCsvFrequenciesLoader([](const FileReference& file) { WindowCsvFrequencyList::OpenListFile(file); });
}
