#pragma once

// Binds the tool windows to the menu items and waterfall actions that open them.
void RegisterToolWindows();
