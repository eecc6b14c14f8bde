// "NOTES.DAT": the notes text, plain UTF-8 with no mark, header or final line end, replaced
// whole on every save. Its name ends in ".DAT", so it is never listed as a channel.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class VirtualVolume;

namespace NotesFile {

inline const QString Name = QStringLiteral("NOTES.DAT");

// The file's bytes as stored, at most limit of them; no result when the file holds no notes.
std::optional<QByteArray> ReadBytes(VirtualVolume& volume, int64_t limit = INT32_MAX / 2);
// The same as text.
std::optional<QString> Read(VirtualVolume& volume);
// Replaces the notes in one step (old notes or new, never none, whatever stops it part-way)
// and commits unless a run is between the records of a line (its next commit carries them).
void Write(VirtualVolume& volume, const QString& text);

} // namespace NotesFile
