#include "fftfile/NotesFile.h"

#include "fftfile/VirtualVolume.h"

namespace NotesFile {

std::optional<QString> Read(VirtualVolume& volume)
{
    auto stream = volume.Child(Name).OpenAsTextFile();
    if (!stream)
        return std::nullopt;
    return stream->ReadAll();
}

void Write(VirtualVolume& volume, const QString& text)
{
    VirtualFile child = volume.Child(Name);
    child.Delete();
    auto stream = child.CreateTextFile();
    stream->Write(text);
    stream->Close();
    volume.Flush();
}

} // namespace NotesFile
