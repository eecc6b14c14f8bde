/*
 * Writes and reads the timestamp child. Create leaves a stream past the 8-byte header, where a run
 * appends line times. Read takes the two header words, then the rest as one big-endian block.
 */
#include "fftfile/TimestampFile.h"

#include "fftfile/VirtualVolume.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace TimestampFile {

std::unique_ptr<BinaryStream> Create(VirtualVolume& volume, double freqWidthHz, int64_t displayWidth)
{
    auto stream = volume.Child(Name).CreateBinaryFile();
    stream->WriteUInt32(ToUInt32(freqWidthHz));
    // A negative width is stored as 0, and one past UINT32_MAX as UINT32_MAX.
    stream->WriteUInt32(uint32_t(std::clamp<int64_t>(displayWidth, 0, UINT32_MAX)));
    return stream;
}

std::optional<TimestampData> Read(const VirtualFile& file)
{
    auto stream = file.OpenAsBinaryFile();
    if (!stream || stream->Length() < HeaderSize)
        return std::nullopt;
    TimestampData data;
    data.freqWidth = stream->ReadUInt32();
    data.displayWidth = stream->ReadUInt32();
    data.times = MemoryBlock(stream->Read(stream->Length() - HeaderSize));
    data.times.LittleEndian = false;
    return data;
}

std::optional<TimestampData> Read(VirtualVolume& volume) { return Read(volume.Child(Name)); }

} // namespace TimestampFile
