// Bounded views of what channel selection loaded: the shown channel's levels and the open
// file's line times. Every reader of either goes through these, so a channel longer than
// "TIMESTAMP.DAT", or a width that is not the channel's own, never reads past the data.
#pragma once

#include "platform/MemoryBlock.h"

#include <cstdint>
#include <optional>

// The most lines a waterfall shows; a channel's lines past it stay in the file.
inline constexpr int64_t kMaxWaterfallLines = 16373;

// A channel's waterfall: signed 16-bit little-endian values, dB x 128, `width` per line.
class WaterfallLevels {
public:
    WaterfallLevels() = default;
    // lines: how many the caller means to show; held to the whole lines the block has.
    WaterfallLevels(const MemoryBlock& block, int64_t width, int64_t lines);

    int64_t Width() const { return width_; }
    int64_t Lines() const { return lines_; }
    // Every value of the block, shown lines or not.
    int64_t Values() const { return values_; }
    const int16_t* Data() const { return reinterpret_cast<const int16_t*>(data_); }

    // Value at a position counted over the whole block; before the first value counts as the
    // first, at or past the end as the last. 0 for an empty block.
    int16_t ValueAt(int64_t position) const;
    // Value j of line k, or nothing outside the shown lines.
    std::optional<int16_t> Value(int64_t line, int64_t j) const;

private:
    const unsigned char* data_ = nullptr;
    int64_t values_ = 0;
    int64_t width_ = 0;
    int64_t lines_ = 0;
};

// The open file's line times: entry k, big-endian UInt32 at byte 4 k, is line k's Unix time.
class LineTimes {
public:
    LineTimes() = default;
    // length: the entries the file announced; held to the block's whole entries.
    LineTimes(const MemoryBlock& block, int64_t length);

    int64_t Count() const { return count_; }
    std::optional<int64_t> At(int64_t line) const;

private:
    const MemoryBlock* block_ = nullptr;
    int64_t count_ = 0;
};
