/*
 * Hands the palette tables to the library's set_color_table through a function the caller
 * supplies, refuses one that is not bound, and turns stored numbers into table values.
 */
#include "palettes/ColorTables.h"

#include "platform/Exceptions.h"

#include <cmath>

namespace {

const SetColorTableFunction& Bound(const SetColorTableFunction& setColorTable)
{
    // An empty function throws FunctionNotFoundException instead of being called.
    if (!setColorTable)
        throw FunctionNotFoundException("set_color_table");
    return setColorTable;
}

ColorTable Reversed(const ColorTable& table)
{
    ColorTable copy;
    for (int k = 0; k < kColorTableEntries; ++k)
        copy[k] = table[kColorTableEntries - 1 - k];
    return copy;
}

} // namespace

void SetColorMap(const ColorTable& first, const ColorTable& second, const ColorTable& third,
                 const SetColorTableFunction& setColorTable)
{
    const ColorTable copy1 = Reversed(first);
    const ColorTable copy2 = Reversed(second);
    const ColorTable copy3 = Reversed(third);
    // The library's argument order is third, second, first, so the reversed third table is passed
    // first.
    Bound(setColorTable)(1, copy3.data(), copy2.data(), copy1.data());
}

void RestoreDefaultPalette(const SetColorTableFunction& setColorTable)
{
    const ColorTables zero;
    Bound(setColorTable)(0, zero.first.data(), zero.second.data(), zero.third.data());
}

uint16_t StoredTableValue(double v)
{
    if (std::isnan(v))
        return 0;
    const double whole = std::trunc(v);
    // Checked before the cast, because converting an out-of-range double to int32_t is undefined.
    if (whole < -2147483648.0 || whole > 2147483647.0)
        return 0;
    // The int32 to uint16 conversion keeps the low 16 bits, so -1 becomes 65535.
    return static_cast<uint16_t>(static_cast<int32_t>(whole));
}
