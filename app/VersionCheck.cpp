#include "app/App.h"

// This build sends no new-version request yet; start-up calls this at its place in the order.
void App::CheckForTheLatestVersion() {}
