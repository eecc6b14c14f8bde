#include "palettes/SdrDxPalette.h"

#include "palettes/PaletteText.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

const PaletteMessages kMessages(QStringLiteral("SdrDx"));

struct SdrDxLine {
    double intensity;
    double component[3];
};

// The lines of the file, or the message refusing it.
std::optional<std::vector<SdrDxLine>> ParseLines(QByteArrayView text, QString* message)
{
    std::vector<SdrDxLine> lines;
    for (QByteArrayView line : PaletteLines(text)) {
        const auto fields = SplitFields(line, ' ');
        if (fields.size() != 4) {
            *message = kMessages.Bad(QStringLiteral("wrong number of fields"));
            return std::nullopt;
        }
        lines.push_back({FieldNumber(fields[0]), {FieldNumber(fields[1]), FieldNumber(fields[2]), FieldNumber(fields[3])}});
    }
    // An empty file has no closing -1 line, and one holding only that line no first 0 line.
    if (lines.empty() || lines.back().intensity != -1) {
        *message = kMessages.Bad(QStringLiteral("last line not -1"));
        return std::nullopt;
    }
    lines.pop_back();
    if (lines.empty() || lines.front().intensity != 0) {
        *message = kMessages.Bad(QStringLiteral("first line not 0"));
        return std::nullopt;
    }
    return lines;
}

void WriteEntry(ColorTables& tables, int h, const double r[3])
{
    tables.first[h] = uint16_t(ToInt32(SanityCheckRGBTimes255(r[0])));
    tables.second[h] = uint16_t(ToInt32(SanityCheckRGBTimes255(r[1])));
    tables.third[h] = uint16_t(ToInt32(SanityCheckRGBTimes255(r[2])));
}

} // namespace

double SanityCheckRGBTimes255(double value)
{
    const double v = value * 255;
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 255.0);
}

// Each line's colour is reached by stepping from the running colour one entry at a time up to
// the first whole entry at or above the line's target; the running index and colour carry on
// into the next line unchanged, and the entries after the last line keep its running colour.
PaletteReadResult ReadSdrDxPalette(QByteArrayView text)
{
    QString message;
    const auto lines = ParseLines(text, &message);
    if (!lines)
        return PaletteReadResult::Refused(message);

    ColorTables tables;
    int h = 0;
    double r[3] = {lines->front().component[0], lines->front().component[1], lines->front().component[2]};
    WriteEntry(tables, h, r);
    for (size_t i = 1; i < lines->size(); ++i) {
        const SdrDxLine& line = (*lines)[i];
        const double b = line.intensity * kIntensityToIndex;
        const double d = b - h;
        if (!(d > 0))
            return PaletteReadResult::Refused(kMessages.Bad(QStringLiteral("wrong intensity order")));
        // Past the last entry the steps could never reach the target.
        if (b > kColorTableEntries - 1)
            return PaletteReadResult::Refused(kMessages.Bad(QStringLiteral("intensity out of range")));
        double s[3];
        for (int c = 0; c < 3; ++c)
            s[c] = (line.component[c] - r[c]) / d;
        do {
            for (int c = 0; c < 3; ++c)
                r[c] += s[c];
            h = std::min(h + 1, kColorTableEntries - 1);
            WriteEntry(tables, h, r);
        } while (h < b);
    }
    while (h < kColorTableEntries - 1)
        WriteEntry(tables, ++h, r);
    return {tables, {}};
}

void TryToReadSdrDxPaletteFile(const std::optional<QString>& file, const SetColorTableFunction& setColorTable)
{
    LoadPaletteFile(file, kMessages, ReadSdrDxPalette, setColorTable);
}
