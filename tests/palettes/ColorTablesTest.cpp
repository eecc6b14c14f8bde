/*
 * Checks how colour tables reach the library's set-colour function. SetColorMap hands over
 * reversed copies in third, second, first order with mode 1. RestoreDefaultPalette sends mode 0
 * with zeroed tables, an empty function throws FunctionNotFoundException, and StoredTableValue
 * turns a double into one table entry.
 */
#include "PaletteTestSupport.h"

#include "platform/Exceptions.h"

TEST(SetColorMap, HandsTheLibraryReversedTablesThirdComponentFirst)
{
    ColorTable first, second, third;
    for (int k = 0; k < kColorTableEntries; ++k) {
        first[k] = uint16_t(k);
        second[k] = 20;
        third[k] = 30;
    }
    second[0] = 300;
    third[1023] = 65535;
    const ColorTable firstBefore = first, secondBefore = second, thirdBefore = third;

    FakeLibrary lib;
    SetColorMap(first, second, third, lib.Function());

    ASSERT_EQ(lib.calls.size(), 1u);
    const LibraryCall& call = lib.calls[0];
    EXPECT_EQ(call.mode, 1);
    for (int j = 0; j < kColorTableEntries; ++j) {
        // Entry j of what the library receives is source entry 1023 - j, so second[0] = 300
        // arrives last and third[1023] = 65535 arrives first.
        ASSERT_EQ(call.first[j], 1023 - j) << j;
        ASSERT_EQ(call.second[j], j == 1023 ? 300 : 20) << j;
        ASSERT_EQ(call.third[j], j == 0 ? 65535 : 30) << j;
    }
    EXPECT_EQ(first, firstBefore);
    EXPECT_EQ(second, secondBefore);
    EXPECT_EQ(third, thirdBefore);
}

TEST(SetColorMap, DefaultPaletteIsModeZeroWithZeroedTables)
{
    FakeLibrary lib;
    RestoreDefaultPalette(lib.Function());
    RestoreDefaultPalette(lib.Function());
    ASSERT_EQ(lib.calls.size(), 2u);
    for (const LibraryCall& call : lib.calls) {
        EXPECT_EQ(call.mode, 0);
        EXPECT_EQ(call.first, ColorTable{});
        EXPECT_EQ(call.second, ColorTable{});
        EXPECT_EQ(call.third, ColorTable{});
    }
}

TEST(SetColorMap, AnUnboundFunctionRaisesFunctionNotFound)
{
    const ColorTable table{};
    EXPECT_THROW(SetColorMap(table, table, table, {}), FunctionNotFoundException);
    EXPECT_THROW(RestoreDefaultPalette({}), FunctionNotFoundException);
}

TEST(StoredTableValue, KeepsTheLow16BitsOfTheTruncationWithinInt32)
{
    // The value is truncated toward zero and keeps its low 16 bits when it fits an int32. For
    // example, -1 gives 65535, 65537 gives 1 and 2147483647 gives 65535, while 2147483648, 1e300
    // and NaN give 0.
    const std::pair<double, uint16_t> cases[] = {
        {0, 0},          {127.9, 127},       {300, 300},          {-1, 65535},        {-0.9, 0},
        {65535, 65535},  {65536, 0},         {65537, 1},          {2147483647, 65535}, {2147483648.0, 0},
        {-2147483648.0, 0}, {-2147483649.0, 0}, {1e300, 0},       {std::nan(""), 0},
    };
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(StoredTableValue(v), expected) << v;
}
