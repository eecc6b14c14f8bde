// Where the library keeps what it learns about this machine (FFTW wisdom): the application-data
// folder the program's Qt side also uses, found here without Qt.
#pragma once

#include <string>

namespace karvel {

// $XDG_DATA_HOME (when absolute) or ~/.local/share, then "/Vantorel". Empty when no home is known.
std::string AppDataFolder();

// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

} // namespace karvel
