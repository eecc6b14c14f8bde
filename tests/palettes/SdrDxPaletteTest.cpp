/*
 * Checks the SdrDx palette reader. ReadSdrDxPalette turns lines of an intensity and three colour
 * fractions, ended by a -1 line, into three 1024-entry tables, ramping each colour from line to
 * line, and returns either the tables or a message. Tables of accepted and refused texts pin the
 * exact values and which message wins when a file breaks several rules. TryToReadSdrDxPaletteFile
 * is then checked to pass tables to the library only for an accepted file, and to report every
 * failure as a message.
 */
#include "PaletteTestSupport.h"

#include "palettes/SdrDxPalette.h"

namespace {

struct AcceptCase {
    const char* name;
    QByteArray text;
    TableExpect first, second, third;
};

struct RefuseCase {
    const char* name;
    QByteArray text;
    QString message;
};

// Expectation that holds one value in every entry, for palettes whose colour never changes.
TableExpect All(uint16_t v) { return {{}, v}; }

} // namespace

TEST(SdrDxPalette, SanityCheckHoldsTheScaledValueInRange)
{
    // Each pair is a fraction and its scaled value: 0.5 gives 127.5 with no rounding, anything
    // above 1 stops at 255, and negatives and NaN give 0.
    const std::pair<double, double> cases[] = {{0.5, 127.5}, {1, 255}, {2, 255}, {-0.3, 0}, {std::nan(""), 0}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SanityCheckRGBTimes255(in), out) << in;
}

TEST(SdrDxPalette, StepsLinearlyFromLineToLineCarryingTheRunningColour)
{
    // Intensity 0 to 1 spans about four entries, so the colour climbs roughly 63 a step: 0, 63,
    // 127, 190, 254. The entry just past the line holds the overshoot, kept at 255.
    const TableExpect rising{{0, 63, 127, 190, 254, 255}, 255};
    // The same ramp at half strength climbs about 31 a step, and the overshooting entry keeps 158
    // rather than 127, so every later entry stays at 158.
    const TableExpect half{{0, 31, 63, 95, 127, 158}, 158};
    // A third line at the same 0.5 starts from the 158 left by the overshoot and walks back down,
    // 148, 138, 127, 117, instead of restarting at 127.
    const TableExpect back{{0, 31, 63, 95, 127, 158, 148, 138, 127, 117}, 117};
    // Each case names a rule and gives the three tables it must produce. CR LF endings, a missing
    // final line end, empty fields and junk after a number are all accepted.
    const AcceptCase cases[] = {
        {"one step to full", "0 0 0 0\n1 1 1 1\n-1 0 0 0\n", rising, rising, rising},
        {"no line end after the terminator", "0 0 0 0\n1 1 1 1\n-1 0 0 0", rising, rising, rising},
        {"CR LF line ends", "0 0 0 0\r\n1 1 1 1\r\n-1 0 0 0\r\n", rising, rising, rising},
        {"tail keeps the overshoot", "0 0 0 0\n1 0.5 0.5 0.5\n-1 0 0 0\n", half, half, half},
        {"next line starts from the overshoot", "0 0 0 0\n1 0.5 0.5 0.5\n2 0.5 0.5 0.5\n-1 0 0 0\n", back, back, back},
        {"single line fills everything", "0 1 0 0\n-1 0 0 0\n", All(255), All(0), All(0)},
        {"components held within range", "0 2 -0.3 0.5\n-1 0 0 0\n", All(255), All(0), All(127)},
        {"empty field counts as 0", "0  1 1\n-1 0 0 0\n", All(0), All(255), All(255)},
        {"characters after a number ignored", "0 1x 0.5abc 0\n-1 0 0 0\r", All(255), All(127), All(0)},
        {"top intensity 255",
         "0 0 0 0\n255 1 0.5 0\n-1 0 0 0\n",
         {{0}, 255, {{1019, 254}, {1020, 254}, {1021, 254}, {1022, 254}}, 1023},
         {{0}, 127, {}, 1023},
         All(0)},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteReadResult r = ReadSdrDxPalette(c.text);
        // The reader's message is printed on failure, so a wrongly refused case shows which rule
        // fired.
        ASSERT_TRUE(r.tables) << r.message.toStdString();
        ExpectTables(*r.tables, c.first, c.second, c.third);
    }
}

TEST(SdrDxPalette, RisingTableIsMonotonicUpToTheTopIntensity)
{
    // Intensity 255 ramps all the way to the last entry, and the stepping must never make the
    // first table dip on the way.
    const PaletteReadResult r = ReadSdrDxPalette("0 0 0 0\n255 1 0.5 0\n-1 0 0 0\n");
    ASSERT_TRUE(r.tables);
    for (int k = 1; k < kColorTableEntries; ++k)
        ASSERT_LE(r.tables->first[k - 1], r.tables->first[k]) << k;
}

TEST(SdrDxPalette, RefusesAnyDepartureFromTheLayout)
{
    const QString fields = "Bad SdrDx palette file - wrong number of fields";
    const QString order = "Bad SdrDx palette file - wrong intensity order";
    const QString first = "Bad SdrDx palette file - first line not 0";
    const QString last = "Bad SdrDx palette file - last line not -1";
    const QString range = "Bad SdrDx palette file - intensity out of range";
    // A wrong field count is reported as soon as that line is read, and the last line is checked
    // before the first. A rise from 1 to 1.2 counts as out of order because it lands on the same
    // entry. Fields split on single spaces only: leading, trailing or doubled blanks add fields,
    // tabs are not separators, and an empty line has the wrong count, even after the terminator.
    const RefuseCase cases[] = {
        {"rise too small for a new entry", "0 0 0 0\n1 1 1 1\n1.2 0 0 0\n-1 0 0 0\n", order},
        {"equal intensities", "0 0 0 0\n1 0 0 0\n1 0 0 0\n-1 0 0 0\n", order},
        {"falling intensities", "0 0 0 0\n2 0 0 0\n1 0 0 0\n-1 0 0 0\n", order},
        {"terminator in the middle", "0 0 0 0\n-1 0 0 0\n1 0 0 0\n-1 0 0 0\n", order},
        {"terminator alone", "0 0 0 0\n1 1 1 1\n-1\n", fields},
        {"blank after the last number", "0 0 0 0 \n-1 0 0 0\n", fields},
        {"two blanks with four numbers", "0 0  0 0\n-1 0 0 0\n", fields},
        {"leading blank", " 0 0 0 0\n-1 0 0 0\n", fields},
        {"tabs", "0\t0\t0\t0\n-1\t0\t0\t0\n", fields},
        {"empty line inside", "0 0 0 0\n\n-1 0 0 0\n", fields},
        {"empty line after the terminator", "0 0 0 0\n-1 0 0 0\n\n", fields},
        {"bad line before a bad last line", "0 0 0\n1 1 1 1\n", fields},
        {"first intensity not 0", "0.5 0 0 0\n-1 0 0 0\n", first},
        {"last line tested before the first", "0.5 0 0 0\n3 0 0 0\n", last},
        {"empty file", "", last},
        {"terminator only", "-1 0 0 0\n", first},
        {"words", "abc def ghi jkl\n", last},
        {"intensity past 255", "0 0 0 0\n256 1 1 1\n-1 0 0 0\n", range},
        {"just past the last entry", "0 0 0 0\n255.0003 1 1 1\n-1 0 0 0\n", range},
        {"after the top intensity", "0 0 0 0\n255 1 1 1\n300 0 0 0\n-1 0 0 0\n", range},
        {"below the top after it", "0 0 0 0\n255 1 1 1\n254 0 0 0\n-1 0 0 0\n", order},
    };
    for (const RefuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteReadResult r = ReadSdrDxPalette(c.text);
        EXPECT_FALSE(r.tables);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(SdrDxPalette, FileIsHandedOverOnlyWhenAccepted)
{
    // The messages collector is never passed to the reader, yet it receives the reports made while
    // it exists.
    FixtureFolder dir;
    FakeLibrary lib;
    MessageCollector messages;

    TryToReadSdrDxPaletteFile(dir.Write("good.wfp", "0 0 0 0\n1 1 1 1\n-1 0 0 0\n"), lib.Function());
    ASSERT_EQ(lib.calls.size(), 1u);
    EXPECT_EQ(lib.calls[0].mode, 1);
    // In the handed-over table the first line sits at the top. Entry 1023 holds its 0, and five
    // entries below, at 1018, the colour has reached 255.
    EXPECT_EQ(lib.calls[0].first[1023], 0);
    EXPECT_EQ(lib.calls[0].first[1018], 255);
    EXPECT_TRUE(messages.messages.isEmpty());

    // Three failures follow: a file without its -1 line, a missing file and no file at all. None
    // of them reaches the library, and each leaves exactly one message.
    TryToReadSdrDxPaletteFile(dir.Write("bad.wfp", "0 0 0 0\n"), lib.Function());
    TryToReadSdrDxPaletteFile(dir.Path("missing.wfp"), lib.Function());
    TryToReadSdrDxPaletteFile(std::nullopt, lib.Function());
    EXPECT_EQ(lib.calls.size(), 1u);
    // A missing file is named by its file name alone, and with no file the message carries no
    // name.
    EXPECT_EQ(messages.messages, QStringList({"Bad SdrDx palette file - last line not -1",
                                              "Could not open SdrDx palette file missing.wfp",
                                              "Could not open SdrDx palette file"}));
}
