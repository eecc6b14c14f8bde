// The three colour tables of a waterfall palette and their hand-off to the signal library.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

constexpr int kColorTableEntries = 1024;

// One colour component over the intensity steps: entry 0 is the lowest intensity, entry 1023
// the highest; values are levels on the scale 0 to 255 (a reader may store others).
using ColorTable = std::array<uint16_t, kColorTableEntries>;

struct ColorTables {
    ColorTable first{};
    ColorTable second{};
    ColorTable third{};
};

// The library's set_color_table(mode, third, second, first), bound by whoever supplies it at
// every call (an empty function counts as one that could not be bound); its result is not
// used. Mode 1 takes the tables; mode 0 returns to the library's default palette. The library
// copies what it needs during the call.
using SetColorTableFunction = std::function<void(int32_t mode, const uint16_t* third,
                                                 const uint16_t* second, const uint16_t* first)>;

// Makes the three tables the library's palette. The library wants each table highest
// intensity first, so it gets reversed copies; the caller's tables are left as they were.
// Raises FunctionNotFoundException when set_color_table cannot be bound.
void SetColorMap(const ColorTable& first, const ColorTable& second, const ColorTable& third,
                 const SetColorTableFunction& setColorTable);

// Puts the library's own default palette back (mode 0 with three zeroed tables).
void RestoreDefaultPalette(const SetColorTableFunction& setColorTable);

// The one rule for a value stored without scaling: the low 16 bits of its truncation toward
// zero when that fits a signed 32-bit integer, otherwise 0 (NaN gives 0). So -1 gives 65535,
// 65536 gives 0 and 127.9 gives 127.
uint16_t StoredTableValue(double v);
