#pragma once

// Binds the Generate CSV File window to the main window's File menu, the CSV Frequencies
// window to File > Open CSV Frequencies and to the waterfall's "Add CSV Frequency".
void RegisterFrequencyListTools();
