// Reading one palette file for a reader: the file's limits, the reader's messages and the
// hand-off of the tables it builds.
#pragma once

#include "palettes/ColorTables.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

// Real palette files are a few kilobytes; anything past this is refused rather than read.
constexpr qsizetype kMaxPaletteFileBytes = 1024 * 1024;

struct PaletteFileText {
    enum class Status { Read, CannotOpen, TooLarge };
    Status status = Status::CannotOpen;
    // The file's bytes; for a file that is too large, its first kMaxPaletteFileBytes + 1.
    QByteArray bytes;
};

// Only regular files are opened, so a device or a pipe can neither hang nor flood the reader.
// A read error raises IOException.
PaletteFileText ReadPaletteFileText(const QString& path);

// The file's name without its folder, as the messages show it.
QString PaletteFileName(const QString& path);

// What one reader makes of a file's text: the tables, or the message that refuses it.
struct PaletteReadResult {
    std::optional<ColorTables> tables;
    QString message;

    static PaletteReadResult Refused(QString text) { return {std::nullopt, std::move(text)}; }
};

// The message texts of one layout: "Could not open <layout> palette file", "Bad <layout>
// palette file - ..." (layout "SdrDx", "Spectravue", or empty for the semicolon layout).
class PaletteMessages {
public:
    explicit PaletteMessages(const QString& layout) : prefix_(layout.isEmpty() ? layout : layout + u' ') {}
    QString CouldNotOpen() const { return QStringLiteral("Could not open ") + prefix_ + QStringLiteral("palette file"); }
    QString CouldNotOpen(const QString& name) const { return CouldNotOpen() + u' ' + name; }
    QString Bad(const QString& what) const { return QStringLiteral("Bad ") + prefix_ + QStringLiteral("palette file - ") + what; }

private:
    QString prefix_;
};

using PaletteParser = std::function<PaletteReadResult(QByteArrayView text)>;

// Reads the file, lets parse build the tables and hands them to the library; any refusal is
// one message box, and then nothing is handed over.
void LoadPaletteFile(const std::optional<QString>& file, const PaletteMessages& messages,
                     const PaletteParser& parse, const SetColorTableFunction& setColorTable);
