// Lines, fields and numbers of palette text files, shared by the three palette readers and
// the loader that chooses among them.
#pragma once

#include <QByteArrayView>
#include <vector>

// A palette line's intensity (0 to 255) times this gives its index in the 1024-entry tables.
// Palette files written for other programs are spread with exactly this constant, not 1023/255.
constexpr double kIntensityToIndex = 4.01176;

// The lines of a text, each without its line end. LF, CR LF and CR each end a line; a line
// end after the last line adds no further line; a leading UTF-8 byte-order mark is skipped.
std::vector<QByteArrayView> PaletteLines(QByteArrayView text);

// The fields of a line cut at every separator: n separators give n + 1 fields, empty ones
// included.
std::vector<QByteArrayView> SplitFields(QByteArrayView line, char separator);
qsizetype FieldCount(QByteArrayView line, char separator);

// The number at the start of a field; 0 when the field does not begin with one.
double FieldNumber(QByteArrayView field);
