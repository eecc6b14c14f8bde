// SpectraVue palette files (".pal"): at least 256 lines of three levels separated by one
// space or one tab, the first line the highest intensity; lines past 256 are tested only.
#pragma once

#include "palettes/PaletteFile.h"

PaletteReadResult ReadSpectravuePalette(QByteArrayView text, char separator);

void TryToReadSpectravuePaletteFile(const std::optional<QString>& file, char separator,
                                    const SetColorTableFunction& setColorTable);
