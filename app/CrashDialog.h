// The modal crash dialog: "Send Report", "Continue" or "Quit".
#pragma once

enum class CrashChoice { SendReport, Continue, Quit, None };

CrashChoice ShowCrashDialog();
