/*
 * Routes a chosen palette file to its reader by the ending of its name and, for .pal files, by the
 * separator on the first line; no file restores the default palette. The messages here carry no
 * layout name, unlike the readers' own messages.
 */
#include "palettes/PaletteLoader.h"

#include "palettes/PaletteFile.h"
#include "palettes/PaletteText.h"
#include "palettes/SdrDxPalette.h"
#include "palettes/SemicolonPalette.h"
#include "palettes/SpectravuePalette.h"
#include "platform/UserMessage.h"

namespace {

void CouldNotOpen(const QString& name)
{
    ShowMessage(QStringLiteral("Could not open palette file ") + name);
}

// Only the first line decides, by which separator splits it into exactly three fields; the
// choice is final even when the chosen reader then refuses the file.
void OpenPalFile(const QString& file, const QString& name, const SetColorTableFunction& setColorTable)
{
    const PaletteFileText text = ReadPaletteFileText(file);
    // A file that is too large is not refused here: the chosen reader reads the file again and
    // reports the size itself.
    if (text.status == PaletteFileText::Status::CannotOpen)
        return CouldNotOpen(name);
    const auto lines = PaletteLines(text.bytes);
    // An empty file has no lines, and an empty view counts as one field, so it matches no layout
    // and is refused.
    const QByteArrayView first = lines.empty() ? QByteArrayView() : lines.front();
    // The semicolon layout is tried first, so a line with two semicolons and two spaces goes to
    // the semicolon reader.
    if (FieldCount(first, ';') == 3)
        return TryToReadPaletteFile(file, setColorTable);
    // Space is tried before tab.
    for (const char separator : {' ', '\t'}) {
        if (FieldCount(first, separator) == 3)
            return TryToReadSpectravuePaletteFile(file, separator, setColorTable);
    }
    CouldNotOpen(name);
}

} // namespace

void OpenPaletteFile(const std::optional<QString>& file, const SetColorTableFunction& setColorTable)
{
    if (!file)
        return RestoreDefaultPalette(setColorTable);
    const QString name = PaletteFileName(*file);
    // The last four characters of the name without its folder; a name shorter than four gives the
    // whole name, which cannot match.
    const QString ending = name.right(4);
    if (ending.compare(u".wfp", Qt::CaseInsensitive) == 0)
        return TryToReadSdrDxPaletteFile(file, setColorTable);
    if (ending.compare(u".pal", Qt::CaseInsensitive) == 0)
        return OpenPalFile(*file, name, setColorTable);
    CouldNotOpen(name);
}
