// Semicolon palette files (".pal" as WSJT-X, MixW and fldigi write them): nine lines of
// "first;second;third", levels 0 to 255, the colours at nine fixed intensities.
#pragma once

#include "palettes/PaletteFile.h"

PaletteReadResult ReadSemicolonPalette(QByteArrayView text);

void TryToReadPaletteFile(const std::optional<QString>& file, const SetColorTableFunction& setColorTable);
