#include "palettes/SemicolonPalette.h"

#include "palettes/PaletteText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const PaletteMessages kMessages{QString()};

constexpr std::array<double, 9> kIntensities = {0, 32, 64, 96, 128, 160, 192, 224, 255};

using Colour = std::array<double, 3>;

void WriteEntry(ColorTables& tables, int h, const Colour& r)
{
    tables.first[h] = StoredTableValue(r[0]);
    tables.second[h] = StoredTableValue(r[1]);
    tables.third[h] = StoredTableValue(r[2]);
}

} // namespace

// Every line is tested for its fields before the line count, so a bad line is reported as
// such also in a file of the wrong length. Entry 0 takes the first colour as it stands; the
// running colour is held within 0 to 255 after every later step and carries on from line to
// line, overshooting each line's colour by less than one step.
PaletteReadResult ReadSemicolonPalette(QByteArrayView text)
{
    std::vector<Colour> colours;
    for (QByteArrayView line : PaletteLines(text)) {
        const auto fields = SplitFields(line, ';');
        if (fields.size() != 3)
            return PaletteReadResult::Refused(kMessages.Bad(QStringLiteral("wrong number of fields")));
        colours.push_back({FieldNumber(fields[0]), FieldNumber(fields[1]), FieldNumber(fields[2])});
    }
    if (colours.size() != kIntensities.size())
        return PaletteReadResult::Refused(kMessages.Bad(QStringLiteral("wrong number of lines")));

    ColorTables tables;
    int h = 0;
    Colour r = colours[0];
    WriteEntry(tables, h, r);
    for (size_t i = 1; i < colours.size(); ++i) {
        const double b = kIntensities[i] * kIntensityToIndex;
        const double d = b - h;
        Colour s;
        for (int c = 0; c < 3; ++c)
            s[c] = (colours[i][c] - r[c]) / d;
        while (h < b) {
            ++h;
            for (int c = 0; c < 3; ++c)
                r[c] = std::clamp(r[c] + s[c], 0.0, 255.0);
            WriteEntry(tables, h, r);
        }
    }
    return {tables, {}};
}

void TryToReadPaletteFile(const std::optional<QString>& file, const SetColorTableFunction& setColorTable)
{
    LoadPaletteFile(file, kMessages, ReadSemicolonPalette, setColorTable);
}
