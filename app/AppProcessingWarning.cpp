/*
 * Warns from the second processing request of a run onward that a restart is advised, unless a
 * preference turns the warning off.
 */
#include "app/App.h"

#include "platform/UserMessage.h"

void App::WarnIfAlreadyProcessed()
{
    if (prefsDontWarnIqAlreadyProcessed)
        return;
    // The first request only marks that processing happened.
    if (!alreadyProcessedIQFiles) {
        alreadyProcessedIQFiles = true;
        return;
    }
    ShowMessage(QStringLiteral(
        "Processing I/Q files uses a significant amount of memory/resources. It is strongly recommended to quit and "
        "restart Vantorel between processing runs, to prevent crashes due to running out of memory. You can disable "
        "this warning in the program preferences."));
}
