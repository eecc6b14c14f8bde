// A channel file: no header, waterfall lines back to back, each display-width signed
// 16-bit little-endian values (dB x 128).
#pragma once

#include "platform/BinaryStream.h"
#include "platform/MemoryBlock.h"

#include <QString>
#include <cstdint>
#include <memory>

class VirtualFile;
class VirtualVolume;

namespace ChannelFile {

// Every value of a gap line, a stretch of time no recording covers (-255.99 dB).
constexpr int16_t kGapValue = -32767;

// Whole lines in a file of that length; 0 for a display width below 1.
uint64_t LineCount(int64_t lengthBytes, int64_t displayWidth);

// Creates the channel's child empty (replacing one) with a little-endian stream on it.
std::unique_ptr<BinaryStream> Create(VirtualVolume& volume, const QString& name);

// Writes line (counted from 0) at line x displayWidth x 2; values are displayWidth
// 16-bit values in the machine's order.
void WriteLine(BinaryStream& stream, uint64_t line, int64_t displayWidth, const void* values);

// The file's first whole lines, at most maxLines, in one read (a last partial line is left
// out), as a little-endian block; empty when the file does not exist or the width is below 1.
MemoryBlock ReadLines(const VirtualFile& file, int64_t displayWidth, uint64_t maxLines = UINT64_MAX);

} // namespace ChannelFile
