#include "tools/ToolWindows.h"

#include "tools/FrequencyListTools.h"
#include "tools/GraphTargets.h"
#include "tools/ProcessDirectToCsv.h"
#include "tools/WindowCombineFftFiles.h"

void RegisterToolWindows()
{
    // Frequency lists and the signal-strength CSV
    RegisterFrequencyListTools();

    // The signal and noise graph
    RegisterGraphTargets();

    // Process Direct To CSV
    RegisterProcessDirectToCsv();

    // Combining two FFT files
    RegisterCombineWindow();

    // The directory watcher
    void RegisterAutoProcessWindow(); // tools/AutoProcessWindow.h
    RegisterAutoProcessWindow();

}
