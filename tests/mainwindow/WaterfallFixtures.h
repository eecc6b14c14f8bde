// Small loaded waterfalls and line-time tables for the waterfall view's tests.
#pragma once

#include "platform/ByteOrder.h"
#include "platform/MemoryBlock.h"

#include <QString>
#include <cstdint>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Levels as channel selection loads them: int16 little-endian, line after line.
inline MemoryBlock LevelsBlock(const std::vector<int16_t>& values)
{
    MemoryBlock block(values.size() * 2);
    for (size_t i = 0; i < values.size(); ++i)
        byteorder::store<int16_t>(block.Data() + 2 * i, values[i], true);
    return block;
}

// Line times as "TIMESTAMP.DAT" holds them: big-endian UInt32.
inline MemoryBlock TimesBlock(const std::vector<uint32_t>& times)
{
    MemoryBlock block(times.size() * 4);
    block.LittleEndian = false;
    for (size_t i = 0; i < times.size(); ++i)
        byteorder::store<uint32_t>(block.Data() + 4 * i, times[i], false);
    return block;
}

// 2024-01-02 hh:mm:ss as Unix seconds.
inline uint32_t At(int hour, int minute, int second)
{
    return uint32_t(1704153600 + hour * 3600 + minute * 60 + second);
}
