/*
 * Reads SpectraVue palette text: each line holds three fields cut at the given separator, and the
 * first 256 lines fill the tables four entries each, from the top entry downward.
 */
#include "palettes/SpectravuePalette.h"

#include "palettes/PaletteText.h"

#include <array>

namespace {

const PaletteMessages kMessages(QStringLiteral("Spectravue"));

// 256 lines for the 1024 entries.
constexpr int kLines = kColorTableEntries / 4;

} // namespace

PaletteReadResult ReadSpectravuePalette(QByteArrayView text, char separator)
{
    std::vector<std::array<double, 3>> colours;
    qsizetype linesRead = 0;
    for (QByteArrayView line : PaletteLines(text)) {
        const auto fields = SplitFields(line, separator);
        // Every line is checked, including the lines after the 256th, which are otherwise ignored.
        if (fields.size() != 3)
            return PaletteReadResult::Refused(kMessages.Bad(QStringLiteral("wrong number of fields")));
        if (colours.size() < kLines)
            colours.push_back({FieldNumber(fields[0]), FieldNumber(fields[1]), FieldNumber(fields[2])});
        ++linesRead;
    }
    // More than 256 lines is accepted; fewer is refused with the count read, for example "not 256
    // entries, only 200".
    if (linesRead < kLines)
        return PaletteReadResult::Refused(
            kMessages.Bad(QStringLiteral("not 256 entries, only ") + QString::number(linesRead)));

    // Four entries per line, the file's first line at the top of the tables.
    ColorTables tables;
    for (int i = 0; i < kColorTableEntries; ++i) {
        const auto& colour = colours[i / 4];
        const int e = kColorTableEntries - 1 - i;
        // Values pass through StoredTableValue without scaling, so 300 stays 300 and -1 becomes
        // 65535.
        tables.first[e] = StoredTableValue(colour[0]);
        tables.second[e] = StoredTableValue(colour[1]);
        tables.third[e] = StoredTableValue(colour[2]);
    }
    return {tables, {}};
}

void TryToReadSpectravuePaletteFile(const std::optional<QString>& file, char separator,
                                    const SetColorTableFunction& setColorTable)
{
    // The lambda fixes the separator, so the reader fits the one-argument PaletteParser.
    LoadPaletteFile(
        file, kMessages, [separator](QByteArrayView text) { return ReadSpectravuePalette(text, separator); },
        setColorTable);
}
