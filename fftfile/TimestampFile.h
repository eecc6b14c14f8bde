// "TIMESTAMP.DAT": big-endian UInt32 frequency width (whole Hz), UInt32 display width,
// then one UInt32 per waterfall line, the line's Unix time in whole seconds.
#pragma once

#include "platform/BinaryStream.h"
#include "platform/MemoryBlock.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class VirtualFile;
class VirtualVolume;

struct TimestampData {
    uint32_t freqWidth = 0;
    uint32_t displayWidth = 0;
    // The entries as stored, big-endian; trailing bytes short of a whole entry are kept
    // but not counted.
    MemoryBlock times;

    uint64_t Count() const { return times.Size() / 4; }
    // 0 for a line without an entry.
    uint32_t Time(uint64_t line) const { return line < Count() ? times.UInt32Value(line * 4) : 0; }
};

namespace TimestampFile {

inline const QString Name = QStringLiteral("TIMESTAMP.DAT");
constexpr uint64_t HeaderSize = 8;

// Creates the child (replacing one), writes the header and leaves the stream after it,
// where a run appends one UInt32 per line. The width is truncated toward zero.
std::unique_ptr<BinaryStream> Create(VirtualVolume& volume, double freqWidthHz, int64_t displayWidth);

// No result when the child does not exist or is shorter than its header.
std::optional<TimestampData> Read(const VirtualFile& file);
std::optional<TimestampData> Read(VirtualVolume& volume);

} // namespace TimestampFile
