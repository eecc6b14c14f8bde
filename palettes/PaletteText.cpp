/*
 * Splits palette text into lines and fields as views into the caller's bytes, so the text must
 * outlive the views returned. Numbers are parsed by LeadingNumber.
 */
#include "palettes/PaletteText.h"

#include "platform/Numbers.h"

#include <QString>

std::vector<QByteArrayView> PaletteLines(QByteArrayView text)
{
    // Only a mark at the very start is skipped.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.sliced(start, i - start));
        // CR LF counts as one line end, but a LF followed by CR is two: "a\n\rb" gives "a", an
        // empty line, and "b".
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A text ending in a line end leaves start equal to n, so no empty last line is added.
    if (start < n)
        lines.push_back(text.sliced(start));
    return lines;
}

std::vector<QByteArrayView> SplitFields(QByteArrayView line, char separator)
{
    std::vector<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == separator) {
            fields.push_back(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.push_back(line.sliced(start));
    return fields;
}

qsizetype FieldCount(QByteArrayView line, char separator)
{
    // Equals the size SplitFields would return, without building the views.
    return line.count(separator) + 1;
}

double FieldNumber(QByteArrayView field)
{
    // Latin-1 maps each byte to one character.
    return LeadingNumber(QString::fromLatin1(field));
}
