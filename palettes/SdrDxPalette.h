// SdrDx palette files (".wfp"): lines of "intensity first second third", one blank between
// fields, components as fractions of full strength, intensities rising from 0 and a closing
// line of intensity -1.
#pragma once

#include "palettes/PaletteFile.h"

// A component fraction as a table level: value x 255 held within 0 to 255 (NaN gives 0).
double SanityCheckRGBTimes255(double value);

PaletteReadResult ReadSdrDxPalette(QByteArrayView text);

void TryToReadSdrDxPaletteFile(const std::optional<QString>& file, const SetColorTableFunction& setColorTable);
