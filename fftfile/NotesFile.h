// "NOTES.DAT": the notes text, plain UTF-8, replaced whole on every save.
#pragma once

#include <QString>
#include <optional>

class VirtualVolume;

namespace NotesFile {

inline const QString Name = QStringLiteral("NOTES.DAT");

// No result when the file holds no notes.
std::optional<QString> Read(VirtualVolume& volume);
// Deletes the old notes, writes the text anew and commits the container.
void Write(VirtualVolume& volume, const QString& text);

} // namespace NotesFile
