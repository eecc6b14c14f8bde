#include "tools/ToolWindows.h"

void RegisterToolWindows()
{
    // Frequency lists and the signal-strength CSV

    // The signal and noise graph

    // Process Direct To CSV

    // Combining two FFT files

    // The directory watcher

}
