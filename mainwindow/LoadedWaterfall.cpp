/*
 * Both views keep a raw pointer into a MemoryBlock and counts taken from its size, so the block
 * must outlive the view and keep its size.
 */
#include "mainwindow/LoadedWaterfall.h"

#include "platform/ByteOrder.h"

#include <algorithm>

WaterfallLevels::WaterfallLevels(const MemoryBlock& block, int64_t width, int64_t lines)
    : data_(block.Data()), values_(int64_t(block.Size() / 2)), width_(std::max<int64_t>(width, 0))
{
    // 4096 bytes hold 2048 values, so a width of 1024 allows at most 2 lines. A width below 1
    // yields no lines and no division.
    lines_ = width_ < 1 ? 0 : std::clamp<int64_t>(lines, 0, values_ / width_);
}

int16_t WaterfallLevels::ValueAt(int64_t position) const
{
    if (values_ < 1)
        return 0;
    const int64_t p = std::clamp<int64_t>(position, 0, values_ - 1);
    // The flag differs from LineTimes::At's: little-endian levels here, big-endian times there.
    return byteorder::load<int16_t>(data_ + 2 * p, true);
}

std::optional<int16_t> WaterfallLevels::Value(int64_t line, int64_t j) const
{
    if (line < 0 || line >= lines_ || j < 0 || j >= width_)
        return std::nullopt;
    return ValueAt(line * width_ + j);
}

LineTimes::LineTimes(const MemoryBlock& block, int64_t length)
    : block_(&block), count_(std::clamp<int64_t>(length, 0, int64_t(block.Size() / 4)))
{
}

std::optional<int64_t> LineTimes::At(int64_t line) const
{
    if (line < 0 || line >= count_)
        return std::nullopt;
    return int64_t(byteorder::load<uint32_t>(block_->Data() + 4 * line, false));
}
