// Where the waterfall's context menu sends a frequency: the "CSV Frequencies" window and the
// graph window live in a later layer and attach here under their own names when they exist.
// A target nobody attached is skipped.
#pragma once

#include "platform/SharedMemoryBlock.h"

#include <cstdint>
#include <functional>

// What the graph is given of the shown channel. The levels and times are shared with the main
// window, which replaces its blocks and never changes them, so a target may keep them.
struct WaterfallGraphData {
    double displayWidth = 0;   // values per line of the shown channel
    double freqWidthHz = 0;
    int64_t lines = 0;         // shown lines, within the loaded levels
    double centreKHz = 0;
    SharedMemoryBlock timestamps;            // big-endian UInt32 per line
    int64_t timestampsLength = 0;            // entries within timestamps
    SharedMemoryBlock levels;                // int16 dB x 128
};

struct WaterfallTargets {
    // WindowCsvFrequencyList.AddFrequency (kHz), on the open or a new window.
    std::function<void(double kHz)> AddFrequency;
    // WindowGraph.init, then SetSignal or SetNoise (kHz), on the open or a new window.
    std::function<void(const WaterfallGraphData& data)> GraphInit;
    std::function<void(double kHz)> GraphSetSignal;
    std::function<void(double kHz)> GraphSetNoise;

    static WaterfallTargets& Shared();
};
