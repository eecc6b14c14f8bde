/*
 * Reads a palette file under a size cap, lets one reader's parser build tables from it and passes
 * them to SetColorMap. Each refusal becomes exactly one message.
 */
#include "palettes/PaletteFile.h"

#include "platform/Exceptions.h"
#include "platform/UserMessage.h"

#include <QFile>
#include <QFileInfo>

PaletteFileText ReadPaletteFileText(const QString& path)
{
    PaletteFileText result;
    // A missing path or a file that is not regular keeps the default CannotOpen status.
    if (!QFileInfo(path).isFile())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Reading one byte past the cap tells a file of exactly the limit from a larger one without
    // reading the rest.
    result.bytes = file.read(kMaxPaletteFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw IOException("Could not read " + PaletteFileName(path).toStdString());
    result.status = result.bytes.size() > kMaxPaletteFileBytes ? PaletteFileText::Status::TooLarge
                                                               : PaletteFileText::Status::Read;
    return result;
}

QString PaletteFileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

void LoadPaletteFile(const std::optional<QString>& file, const PaletteMessages& messages,
                     const PaletteParser& parse, const SetColorTableFunction& setColorTable)
{
    // When no file was chosen, the message still shows, only without a name.
    if (!file) {
        ShowMessage(messages.CouldNotOpen());
        return;
    }
    const PaletteFileText text = ReadPaletteFileText(*file);
    if (text.status == PaletteFileText::Status::CannotOpen) {
        ShowMessage(messages.CouldNotOpen(PaletteFileName(*file)));
        return;
    }
    if (text.status == PaletteFileText::Status::TooLarge) {
        ShowMessage(messages.Bad(QStringLiteral("file too large")));
        return;
    }
    // The parser gets the whole text; when it refuses, it has no tables and carries its own
    // message. An IOException from the read has already passed to the caller.
    const PaletteReadResult result = parse(text.bytes);
    if (!result.tables) {
        ShowMessage(result.message);
        return;
    }
    // SetColorMap can raise FunctionNotFoundException, which passes to the caller.
    SetColorMap(result.tables->first, result.tables->second, result.tables->third, setColorTable);
}
