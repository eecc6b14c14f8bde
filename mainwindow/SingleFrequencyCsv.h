// The single-frequency CSV: one row per shown line, its date text, the separator and its peak
// level over the bin window.
#pragma once

#include "mainwindow/LoadedWaterfall.h"
#include "mainwindow/PeakSearch.h"

#include <QString>

// A level as the CSV files write it: the shortest text that reads back as the same number,
// with the locale's decimal mark and no grouping.
QString CsvLevelText(double level);

// Replaces the file at path with the rows; a line without a time gets an empty date. The old
// file stays byte for byte unless the new one reached the disk whole; false then, and *reason
// says why.
bool WriteSingleFrequencyCsv(const QString& path, const WaterfallLevels& levels, const LineTimes& times,
                             const BinWindow& window, const QString& separator, QString* reason = nullptr);
