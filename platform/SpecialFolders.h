// The folders the program keeps its files in. The build tree mirrors the install tree:
// the executable in bin/, the signal library in lib/, resources in share/vantorel/.
#pragma once

#include "platform/FileReference.h"

// The user's preferences folder, made when missing; invalid when the system names none.
FileReference PreferencesFolder();
// The program's own data folder, made when missing; invalid when the system names none.
FileReference ApplicationDataFolder();
// The folder that holds the running executable.
FileReference ExecutableFolder();
// <executable folder>/../share/vantorel
FileReference ResourcesFolder();
// <executable folder>/../lib, where libkarvel.so lives.
FileReference FrameworksFolder();
