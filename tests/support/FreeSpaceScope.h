// The free space that a run's disk checks see, for a scope: a fixed figure, none for a disk
// whose free space cannot be told, or a source of figures. The disk's own comes back at its end.
#pragma once

#include "processing/RunPreflight.h"

#include <cstdint>
#include <optional>
#include <utility>

class FreeSpaceScope {
public:
    explicit FreeSpaceScope(std::optional<uint64_t> bytes)
    {
        RunPreflight::SetFreeSpaceSourceForTests([bytes](const QString&) { return bytes; });
    }
    // Asked afresh at every check, with the folder of the run's output.
    explicit FreeSpaceScope(RunPreflight::FreeSpaceSource source)
    {
        RunPreflight::SetFreeSpaceSourceForTests(std::move(source));
    }
    ~FreeSpaceScope() { RunPreflight::SetFreeSpaceSourceForTests({}); }
    FreeSpaceScope(const FreeSpaceScope&) = delete;
    FreeSpaceScope& operator=(const FreeSpaceScope&) = delete;
};
