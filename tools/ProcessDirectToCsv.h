// File > Process Direct To CSV...: the application's handler shows the selection dialog.
#pragma once

void RegisterProcessDirectToCsv();
