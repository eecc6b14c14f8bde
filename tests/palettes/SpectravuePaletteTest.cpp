/*
 * Checks the Spectravue palette reader. Each line holds three values split by one chosen
 * character, and the first 256 lines each fill four table entries counting down from the top.
 * Values are stored as read, without scaling. A field error is reported for any line as it is
 * read, even past the 256th, while too few lines shows only at the end.
 * TryToReadSpectravuePaletteFile is checked to hand tables to the library only for accepted files.
 */
#include "PaletteTestSupport.h"

#include "palettes/SpectravuePalette.h"

namespace {

// Line n of a well-formed file: n, 255 - n, n / 2 (the last as a fraction).
QByteArray Line(int n, char sep)
{
    // n / 2.0 writes halves such as 127.5 for odd n, which checks that fractions are cut rather
    // than rounded.
    return QByteArray::number(n) + sep + QByteArray::number(255 - n) + sep + QByteArray::number(n / 2.0) + '\n';
}

// Builds lines numbered from the value of from, wrapping at 256 so every first field stays within
// 0..255. A nonzero from makes the later lines differ from the first 256.
QByteArray File(int lines, char sep, int from = 0)
{
    QByteArray out;
    for (int n = 0; n < lines; ++n)
        out += Line((from + n) % 256, sep);
    return out;
}

void ExpectFileLinesTopDown(const ColorTables& t)
{
    for (int e = 0; e < kColorTableEntries; ++e) {
        const int n = 255 - e / 4;
        ASSERT_EQ(t.first[e], n) << e;
        ASSERT_EQ(t.second[e], 255 - n) << e;
        ASSERT_EQ(t.third[e], n / 2) << e;
    }
}

} // namespace

TEST(SpectravuePalette, EachOfTheFirst256LinesFillsFourEntriesFromTheTop)
{
    // The 1000-line case appends lines numbered from 17, so any of them reaching the tables would
    // break the expected values.
    const std::tuple<const char*, QByteArray, char> cases[] = {
        {"256 lines, space", File(256, ' '), ' '},
        {"256 lines, tab", File(256, '\t'), '\t'},
        {"CR LF line ends", File(256, ' ').replace("\n", "\r\n"), ' '},
        {"1000 lines use the first 256", File(256, ' ') + File(744, ' ', 17), ' '},
    };
    for (const auto& [name, text, sep] : cases) {
        SCOPED_TRACE(name);
        const PaletteReadResult r = ReadSpectravuePalette(text, sep);
        ASSERT_TRUE(r.tables) << r.message.toStdString();
        ExpectFileLinesTopDown(*r.tables);
    }
}

TEST(SpectravuePalette, ValuesAreStoredUnscaledAsTheirLow16Bits)
{
    const std::pair<QByteArray, uint16_t> cases[] = {
        {"x", 0}, {"127.9", 127}, {"300", 300}, {"-1", 65535}, {"65536", 0}, {"99999999999", 0}, {"1e3", 1},
    };
    for (const auto& [field, expected] : cases) {
        const PaletteReadResult r = ReadSpectravuePalette(field + " 0 0\n" + File(255, ' '), ' ');
        ASSERT_TRUE(r.tables) << field.constData();
        for (int e = 1020; e < 1024; ++e)
            EXPECT_EQ(r.tables->first[e], expected) << field.constData();
    }
    // Two numbers and one extra separator: the empty field counts as 0.
    const PaletteReadResult r = ReadSpectravuePalette(File(255, ' ') + "7 8 \n", ' ');
    ASSERT_TRUE(r.tables);
    EXPECT_EQ(r.tables->first[0], 7);
    EXPECT_EQ(r.tables->third[3], 0);
}

TEST(SpectravuePalette, RefusesWrongFieldsAsReadAndTooFewLinesAtTheEnd)
{
    const QString fields = "Bad Spectravue palette file - wrong number of fields";
    // Builds the short-file message, which reports how many lines were read.
    const auto shortBy = [](int n) { return "Bad Spectravue palette file - not 256 entries, only " + QString::number(n); };
    const std::tuple<const char*, QByteArray, char, QString> cases[] = {
        {"255 lines", File(255, ' '), ' ', shortBy(255)},
        {"no lines", "", ' ', shortBy(0)},
        {"two fields on line 100 of 150", File(100, ' ') + "1 2\n" + File(49, ' '), ' ', fields},
        {"tab line 200 with a space separator", File(199, ' ') + File(57, '\t'), ' ', fields},
        {"bad line 600 of 1000", File(599, ' ') + "1 2 3 4\n" + File(400, ' '), ' ', fields},
        {"extra separator at the end", File(10, ' ') + "1 2 3 \n" + File(250, ' '), ' ', fields},
        {"extra separator at the start", " 1 2 3\n" + File(256, ' '), ' ', fields},
        {"two separators in a row", File(256, ' ') + "1  2 3\n", ' ', fields},
        {"empty line inside", File(128, ' ') + "\n" + File(128, ' '), ' ', fields},
        {"blank line after the last", File(256, ' ') + "\n", ' ', fields},
        {"spaces with a tab separator", File(256, ' '), '\t', fields},
    };
    for (const auto& [name, text, sep, message] : cases) {
        SCOPED_TRACE(name);
        const PaletteReadResult r = ReadSpectravuePalette(text, sep);
        EXPECT_FALSE(r.tables);
        EXPECT_EQ(r.message, message);
    }
}

TEST(SpectravuePalette, FileIsHandedOverOnlyWhenAccepted)
{
    FixtureFolder dir;
    FakeLibrary lib;
    MessageCollector messages;

    TryToReadSpectravuePaletteFile(dir.Write("a.pal", File(256, '\t')), '\t', lib.Function());
    ASSERT_EQ(lib.calls.size(), 1u);
    for (int k = 0; k < kColorTableEntries; ++k)
        ASSERT_EQ(lib.calls[0].first[k], k / 4) << k; // the library gets the file's lines top down

    // Only the file name, not the sub folder, appears in the missing-file message.
    TryToReadSpectravuePaletteFile(dir.Write("b.pal", File(3, ' ')), ' ', lib.Function());
    TryToReadSpectravuePaletteFile(dir.Path("sub/gone.pal"), ' ', lib.Function());
    EXPECT_EQ(lib.calls.size(), 1u);
    EXPECT_EQ(messages.messages, QStringList({"Bad Spectravue palette file - not 256 entries, only 3",
                                              "Could not open Spectravue palette file gone.pal"}));
}
