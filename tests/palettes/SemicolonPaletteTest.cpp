/*
 * Checks the semicolon palette reader. Exactly nine lines of three semicolon-separated values are
 * spread over three 1024-entry tables, and each gap between lines ramps over its share of entries.
 * Accepted texts pin the tables, refused ones pin which of the two messages wins.
 * TryToReadPaletteFile is checked to pass tables to the library only when the file is accepted.
 */
#include "PaletteTestSupport.h"

#include "palettes/SemicolonPalette.h"

namespace {

struct AcceptCase {
    const char* name;
    QByteArray text;
    TableExpect first, second, third;
};

// Expectation that holds one value in every entry.
TableExpect All(uint16_t v) { return {{}, v}; }

// Builds a nine-line file: firstLine once, then rest repeated eight times.
QByteArray Nine(const QByteArray& firstLine, const QByteArray& rest) { return firstLine + '\n' + Lines(rest, 8); }

} // namespace

TEST(SemicolonPalette, SpreadsNineColoursOverTheTables)
{
    // Nine lines leave eight gaps of about 128 entries each. From 0 to 255 the value climbs about
    // 2 per entry, reaching 127 at entry 64 and 254 at entry 128, then holds 255 through the
    // remaining seven gaps.
    const TableExpect ramp{{0, 1, 3}, 255, {{64, 127}, {128, 254}}, 129};
    // Fields are read as leading numbers, so words and empty fields give 0 and "12x" gives 12. A
    // leading semicolon makes an empty first field, not a wrong count.
    const AcceptCase cases[] = {
        {"black to white", Nine("0;0;0", "255;255;255"), ramp, ramp, ramp},
        {"equal lines 0", Lines("0;0;0", 9), All(0), All(0), All(0)},
        {"equal lines 77", Lines("77;77;77", 9), All(77), All(77), All(77)},
        {"equal lines 255", Lines("255;255;255", 9), All(255), All(255), All(255)},
        {"overshoot carried into the next line",
         "0;0;0\n0;0;128\n" + Lines("0;0;128", 7),
         All(0),
         All(0),
         {{0}, 0, {{128, 127}, {129, 128}}, kColorTableEntries}},
        {"words and partial numbers", Lines("abc;12x;-", 9), All(0), All(12), All(0)},
        {"leading semicolon", Lines(";128;255", 9), All(0), All(128), All(255)},
        {"no line end after the ninth line", Lines("9;9;9", 8) + "9;9;9", All(9), All(9), All(9)},
        {"CR LF line ends", Lines("9;9;9\r", 9), All(9), All(9), All(9)},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteReadResult r = ReadSemicolonPalette(c.text);
        ASSERT_TRUE(r.tables) << r.message.toStdString();
        ExpectTables(*r.tables, c.first, c.second, c.third);
    }
}

TEST(SemicolonPalette, FirstEntryIsStoredAsReadAndLaterOnesStayWithinRange)
{
    // The first line is out of range on purpose. Its values go into entry 0 unchanged: 300 as 300,
    // -1 as its 16-bit wrap 65535, and 12.9 cut to 12. Every ramped entry after it stays at or
    // below 255.
    const PaletteReadResult r = ReadSemicolonPalette("300;-1;12.9\n" + Lines("-500;900;255", 7) + "1000;-1;0\n");
    ASSERT_TRUE(r.tables);
    EXPECT_EQ(r.tables->first[0], 300);
    EXPECT_EQ(r.tables->second[0], 65535);
    EXPECT_EQ(r.tables->third[0], 12);
    for (const ColorTable* t : {&r.tables->first, &r.tables->second, &r.tables->third}) {
        for (int k = 1; k < kColorTableEntries; ++k)
            ASSERT_LE((*t)[k], 255) << k;
    }
}

TEST(SemicolonPalette, RefusesWrongFieldsBeforeWrongLineCount)
{
    // The field count is checked on every line before the line count. A bad line in a short or a
    // long file therefore reports fields, and a trailing empty line counts as an extra line with
    // the wrong fields.
    const QString fields = "Bad palette file - wrong number of fields";
    const QString lines = "Bad palette file - wrong number of lines";
    const std::tuple<const char*, QByteArray, QString> cases[] = {
        {"eight lines", Lines("1;2;3", 8), lines},
        {"ten lines", Lines("1;2;3", 10), lines},
        {"empty file", "", lines},
        {"two fields", Lines("1;2;3", 4) + "10;20\n" + Lines("1;2;3", 4), fields},
        {"four fields", Lines("1;2;3", 8) + "10;20;30;\n", fields},
        {"commas", Lines("1;2;3", 8) + "10,20,30\n", fields},
        {"empty line inside", Lines("1;2;3", 4) + "\n" + Lines("1;2;3", 5), fields},
        {"empty line after the ninth", Lines("1;2;3", 9) + "\n", fields},
        {"bad line in a short file", "1;2\n1;2;3\n", fields},
        {"bad line in a long file", Lines("1;2;3", 12) + "1\n", fields},
    };
    for (const auto& [name, text, message] : cases) {
        SCOPED_TRACE(name);
        const PaletteReadResult r = ReadSemicolonPalette(text);
        EXPECT_FALSE(r.tables);
        EXPECT_EQ(r.message, message);
    }
}

TEST(SemicolonPalette, FileIsHandedOverOnlyWhenAccepted)
{
    FixtureFolder dir;
    FakeLibrary lib;
    MessageCollector messages;

    // Nine constant lines fill every entry, from 10 at entry 0 of the first table to 30 at entry
    // 1023 of the third.
    TryToReadPaletteFile(dir.Write("a.pal", Lines("10;20;30", 9)), lib.Function());
    ASSERT_EQ(lib.calls.size(), 1u);
    EXPECT_EQ(lib.calls[0].first[0], 10);
    EXPECT_EQ(lib.calls[0].third[1023], 30);

    // An eight-line file, a missing file and no file each add a message but no library call. The
    // missing file is named without its folder.
    TryToReadPaletteFile(dir.Write("b.pal", Lines("10;20;30", 8)), lib.Function());
    TryToReadPaletteFile(dir.Path("gone.pal"), lib.Function());
    TryToReadPaletteFile(std::nullopt, lib.Function());
    EXPECT_EQ(lib.calls.size(), 1u);
    EXPECT_EQ(messages.messages, QStringList({"Bad palette file - wrong number of lines",
                                              "Could not open palette file gone.pal",
                                              "Could not open palette file"}));
}
