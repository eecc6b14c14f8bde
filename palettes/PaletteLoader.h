// The one entry to the waterfall palettes: a chosen file goes to the reader of its layout, no
// file restores the library's default palette. The menu actions choose the file and repaint.
#pragma once

#include "palettes/ColorTables.h"

#include <QString>
#include <optional>

// ".wfp" goes to the SdrDx reader; a ".pal" file's first line decides between the semicolon
// layout and the SpectraVue layout with a space or a tab; anything else is refused with a
// message. Letter case of the ending is ignored.
void OpenPaletteFile(const std::optional<QString>& file, const SetColorTableFunction& setColorTable);
