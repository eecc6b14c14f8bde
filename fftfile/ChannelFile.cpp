/*
 * Stores a channel's waterfall as fixed-width lines of little-endian 16-bit values, each line
 * displayWidth values at offset line · displayWidth · 2. It creates, writes and reads those lines
 * and counts whole lines from a byte length.
 */
#include "fftfile/ChannelFile.h"

#include "fftfile/VirtualVolume.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace ChannelFile {

uint64_t LineCount(int64_t lengthBytes, int64_t displayWidth)
{
    if (displayWidth < 1 || lengthBytes < 2)
        return 0;
    // Integer division drops a partial line: 4100 bytes at width 1024 give 2050 values, so 2
    // lines.
    return uint64_t(lengthBytes) / 2 / uint64_t(displayWidth);
}

std::unique_ptr<BinaryStream> Create(VirtualVolume& volume, const QString& name)
{
    auto stream = volume.Child(name).CreateBinaryFile();
    stream->LittleEndian = true;
    return stream;
}

void WriteLine(BinaryStream& stream, uint64_t line, int64_t displayWidth, const void* values)
{
    // A width below 1 writes nothing.
    if (displayWidth < 1)
        return;
    const uint64_t lineBytes = uint64_t(displayWidth) * 2;
    // Keeps line · lineBytes within int64 for SetPosition.
    if (line > uint64_t(std::numeric_limits<int64_t>::max()) / lineBytes)
        throw IOException("Waterfall line " + std::to_string(line) + " lies beyond any file");
    QByteArray bytes;
    if constexpr (std::endian::native == std::endian::little) {
        // fromRawData does not copy, so values must stay valid until Write returns.
        bytes = QByteArray::fromRawData(static_cast<const char*>(values), qsizetype(lineBytes));
    } else {
        bytes.resize(qsizetype(lineBytes));
        const auto* in = static_cast<const unsigned char*>(values);
        auto* out = reinterpret_cast<unsigned char*>(bytes.data());
        for (uint64_t i = 0; i < lineBytes; i += 2)
            byteorder::store<int16_t>(out + i, byteorder::load<int16_t>(in + i, false), true);
    }
    // Positioned by line number, so lines may be written in any order or rewritten.
    stream.SetPosition(line * lineBytes);
    stream.Write(bytes);
}

MemoryBlock ReadLines(const VirtualFile& file, int64_t displayWidth, uint64_t maxLines)
{
    MemoryBlock block;
    block.LittleEndian = true;
    auto stream = file.OpenAsBinaryFile();
    if (!stream)
        return block;
    // At most maxLines lines, and only whole ones; an unopenable file yields an empty block.
    const uint64_t lines = std::min(LineCount(int64_t(stream->Length()), displayWidth), maxLines);
    const uint64_t bytes = lines * 2 * uint64_t(std::max<int64_t>(displayWidth, 0));
    block.Resize(bytes);
    // A short read throws rather than returning a partly filled block.
    if (bytes > 0 && stream->Device()->read(reinterpret_cast<char*>(block.Data()), qint64(bytes)) != qint64(bytes))
        throw IOException("Could not read " + file.Name().toStdString());
    return block;
}

} // namespace ChannelFile
