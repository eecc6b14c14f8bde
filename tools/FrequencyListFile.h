// The frequency list file: plain text, one frequency in kHz per line, each line ended. Rows the
// program makes read "####.0000" with the user's decimal mark; rows the user typed stay as typed.
#pragma once

#include "platform/WholeFileWriter.h"

#include <QString>
#include <QStringList>
#include <vector>

// A frequency as a list row: "####.0000" with the locale's decimal mark.
QString FrequencyListRowText(double kHz);

// Reading a list file is ReadFrequencyList (processing/DirectCsvRules.h), shared with the
// direct run.
// The Generate CSV File tool's range: above 100 and below 30000 kHz, order and repeats kept.
std::vector<double> FrequenciesInRange(const std::vector<double>& values);

// Replaces the file with the rows, each followed by the line end. The old file stays byte for
// byte unless every byte of the new one reached the disk; false then, and *reason says why.
bool WriteTextRows(const QString& path, const QStringList& rows, QString* reason = nullptr);
// One row and its line end, for a writer that makes its rows as it goes.
bool WriteTextRow(WholeFileWriter& file, const QString& row);

// Why the rows may not be saved as a list, empty when they may: the file WriteTextRows makes
// of them would be larger than ReadFrequencyList reads.
QString FrequencyListSaveRefusal(const QStringList& rows);

// The rows read as numbers, ascending, each in the row pattern.
QStringList SortedFrequencyRows(const QStringList& rows);
