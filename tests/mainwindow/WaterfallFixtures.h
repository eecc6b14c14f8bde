// Small loaded waterfalls and line-time tables for the waterfall view's tests.
#pragma once

#include "platform/ByteOrder.h"
#include "platform/MemoryBlock.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <ostream>
#include <utility>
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

// The width of one of the rotated view's time labels.
inline double RotatedLabelWidth()
{
    QFont font;
    font.setPixelSize(14);
    return QFontMetricsF(font).horizontalAdvance(QStringLiteral("00:00:00"));
}

// The columns of the rotated view's label band (above the marks) that hold ink, as runs;
// the few blank columns between the characters of a label do not end its run.
inline std::vector<std::pair<int, int>> LabelRuns(const QImage& img, const std::function<bool(QRgb)>& isInk)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < img.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < 18 && !ink; ++y)
            ink = isInk(img.pixel(x, y));
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().second >= x - 6)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}
