// A memory block that readers hold by reference while its owner moves on. The owner never
// changes a block it has handed out: it puts a new one in its field, so a reader keeps the
// contents it was given, without a copy, for as long as it holds them.
#pragma once

#include "platform/MemoryBlock.h"

#include <memory>
#include <utility>

class SharedMemoryBlock {
public:
    // An empty block.
    SharedMemoryBlock() : SharedMemoryBlock(MemoryBlock()) {}
    explicit SharedMemoryBlock(MemoryBlock block) : block_(std::make_shared<const MemoryBlock>(std::move(block))) {}
    // Copies share; no move, so a block is never left without one.
    SharedMemoryBlock(const SharedMemoryBlock&) = default;
    SharedMemoryBlock& operator=(const SharedMemoryBlock&) = default;

    const MemoryBlock& operator*() const { return *block_; }
    const MemoryBlock* operator->() const { return block_.get(); }
    bool SameAs(const SharedMemoryBlock& other) const { return block_ == other.block_; }

private:
    std::shared_ptr<const MemoryBlock> block_;
};
