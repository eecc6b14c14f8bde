/*
 * Reads and replaces the notes child as UTF-8 bytes. A missing child gives no result, while an
 * empty one gives empty notes.
 */
#include "fftfile/NotesFile.h"

#include "fftfile/VirtualVolume.h"

#include <algorithm>

namespace NotesFile {

std::optional<QByteArray> ReadBytes(VirtualVolume& volume, int64_t limit)
{
    auto stream = volume.Child(Name).OpenAsBinaryFile();
    if (!stream)
        return std::nullopt;
    // A child longer than limit is cut to its first limit bytes.
    return stream->Read(uint64_t(std::clamp<int64_t>(int64_t(stream->Length()), 0, limit)));
}

std::optional<QString> Read(VirtualVolume& volume)
{
    const std::optional<QByteArray> bytes = ReadBytes(volume);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

void Write(VirtualVolume& volume, const QString& text) { volume.Child(Name).Replace(text.toUtf8()); }

} // namespace NotesFile
