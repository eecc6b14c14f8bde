/*
 * Checks the setup rules on their own, without a dialog: FFT length texts, speed-up positions,
 * grid channel counts, the output size estimate and its note, recording rates, time and number
 * texts, suggested output names, data offsets and custom channel text. Each function is called
 * with plain values and its result compared directly. The tests that depend on the locale set
 * QLocale's default and put the saved one back at the end, so other tests keep their own locale.
 * The size note is checked against the same byte estimate that the dialog's notes use.
 */
#include "app/CustomChannelsWindow.h"
#include "setup/SetupRules.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Google Test uses this overload, found through QString's namespace, to print QString values
// quoted as text in failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(SetupRules, FftLengthsByText)
{
    // Only the exact upper-case texts map to their powers of two; the empty text, lower-case "1m"
    // and "64M", which is past the list, all fall back to 65536.
    const std::pair<const char*, int64_t> cases[] = {
        {"64K", 65536},     {"128K", 131072},   {"256K", 262144},     {"512K", 524288}, {"1M", 1048576},
        {"2M", 2097152},    {"4M", 4194304},    {"8M", 8388608},      {"16M", 16777216}, {"32M", 33554432},
        {"", 65536},        {"1m", 65536},      {"64M", 65536},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(FftLengthForText(QString::fromLatin1(text)), length) << text;
}

TEST(SetupRules, SpeedupByPosition)
{
    // Positions 0 to 6 multiply by powers of two; positions 7 to 9 divide by 2, 4 and 8.
    const int64_t multipliers[] = {1, 2, 4, 8, 16, 32, 64, 1, 1, 1};
    const int64_t divisors[] = {1, 1, 1, 1, 1, 1, 1, 2, 4, 8};
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(SpeedupForPosition(p).multiplier, multipliers[p]) << p;
        EXPECT_EQ(SpeedupForPosition(p).divisor, divisors[p]) << p;
    }
    // Positions outside 0 to 9 give 1 as both multiplier and divisor.
    EXPECT_EQ(SpeedupForPosition(10).multiplier, 1);
    EXPECT_EQ(SpeedupForPosition(-1).divisor, 1);
}

TEST(SetupRules, GridChannelCounts)
{
    // 120 on the 10 kHz grid and 133 on the 9 kHz grid; the shared ones count for both.
    EXPECT_EQ(GridChannelCount(true, true, 520, 1720), 253);
    // Only the 10 kHz grid over 500 to 1000 kHz gives 48, the channel count the size estimates
    // use.
    EXPECT_EQ(GridChannelCount(true, false, 500, 1000), 48);
    // Both edges count.
    EXPECT_EQ(GridChannelCount(true, false, 530, 530), 1);
    EXPECT_EQ(GridChannelCount(false, true, 531, 540), 2);
    // With neither grid chosen there are no channels; no grid channel lies between 1801 and 1900
    // kHz.
    EXPECT_EQ(GridChannelCount(false, false, 0, 2000), 0);
    EXPECT_EQ(GridChannelCount(true, true, 1801, 1900), 0);
}

TEST(SetupRules, SizeEstimateAndItsColour)
{
    // One hour at 1 MHz, "1M", width 1024, 48 channels: 337 MB, not red.
    const double bytes = EstimatedBytes(1000000, 3600, {1, 1}, 1048576, 1024, 48);
    const SizeNote note = SizeNoteFor(bytes, false);
    EXPECT_EQ(note.text, "Estimated file size: 337 MB. The actual processed file must be under 2000 MB or you "
                         "will not be able to load/view it.");
    EXPECT_FALSE(note.red);
    EXPECT_TRUE(note.estimated);

    // An MB here is 1048576 bytes; the note turns red at exactly 2000 MB.
    const double mb = 1024.0 * 1024.0;
    EXPECT_FALSE(SizeNoteFor(1999 * mb, false).red);
    EXPECT_TRUE(SizeNoteFor(2000 * mb, false).red);
    // 524287 bytes is just under half an MB and shows as 0 MB; the large-file flag appends its
    // sentence and makes the note red whatever the size.
    const SizeNote tiny = SizeNoteFor(524287, true);
    EXPECT_TRUE(tiny.text.startsWith("Estimated file size: 0 MB."));
    EXPECT_TRUE(tiny.text.endsWith(" Some data files are larger than 2GB."));
    EXPECT_TRUE(tiny.red);

    // "1/8" with "64K": lines = rate x seconds / 65536 / 8.
    EXPECT_DOUBLE_EQ(EstimatedBytes(65536 * 8, 10, {1, 8}, 65536, 1, 1), 10 * 2 / 0.956);

    // No recording, no channel, and rates or widths that make no figure: the not-possible note.
    const double cases[] = {0, -1e50, std::nan(""), std::numeric_limits<double>::infinity(),
                            EstimatedBytes(std::numeric_limits<double>::infinity(), 60, {1, 1}, 65536, 1024, 1),
                            EstimatedBytes(1e6, -1e50, {1, 1}, 65536, 1024, 10)};
    for (double b : cases) {
        EXPECT_EQ(SizeNoteFor(b, true).text, kNotPossibleNote) << b;
        EXPECT_FALSE(SizeNoteFor(b, true).estimated);
    }
}

TEST(SetupRules, RecordingRate)
{
    // 16-bit, one pair: 4 bytes a sample.
    EXPECT_EQ(RecordingRate(4ull * 60 * 1000000, 16, 1, 60), 1000000.0);
    EXPECT_EQ(RecordingRate(8ull * 10 * 2000, 16, 2, 10), 2000.0);
    // No length, width or channel count: no rate rather than infinity.
    EXPECT_FALSE(RecordingRate(4000, 16, 1, 0));
    EXPECT_FALSE(RecordingRate(4000, 0, 1, 10));
    EXPECT_FALSE(RecordingRate(4000, 16, 0, 10));
    EXPECT_FALSE(RecordingRate(0, 16, 1, 10));
}

TEST(SetupRules, TimeTexts)
{
    // The default locale in force is kept here and restored at the end, so later tests are
    // unaffected.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(RecordingTimeText(1700000000), "14/11/2023 22:13:20   ");
    EXPECT_EQ(RecordingTimeText(0), "01/01/1970 00:00:00   ");
    // Garbage far outside the calendar neither overflows nor fails.
    EXPECT_FALSE(RecordingTimeText(std::numeric_limits<int64_t>::max()).isEmpty());
    // SaturatingAdd stops at the int64 limits instead of wrapping around.
    EXPECT_EQ(SaturatingAdd(std::numeric_limits<int64_t>::max(), 60), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SaturatingAdd(std::numeric_limits<int64_t>::min(), -1), std::numeric_limits<int64_t>::min());
    QLocale::setDefault(saved);
}

TEST(SetupRules, SuggestedNamesAndDataOffsets)
{
    // The suggestion cuts the name at its first dot; a name with no dot, an empty name or the flag
    // off gives "Untitled.fft", and ".wav" keeps its empty stem.
    EXPECT_EQ(SuggestedOutputName(true, "rec.2021.wav"), "rec.fft");
    EXPECT_EQ(SuggestedOutputName(true, "recording"), "Untitled.fft");
    EXPECT_EQ(SuggestedOutputName(true, ".wav"), ".fft");
    EXPECT_EQ(SuggestedOutputName(false, "rec.wav"), "Untitled.fft");
    EXPECT_EQ(SuggestedOutputName(true, ""), "Untitled.fft");

    // A chosen name without an extension gets one; the folder's dots do not count.
    const std::pair<const char*, const char*> chosen[] = {
        {"/d/night", "/d/night.fft"},         {"/d/night.", "/d/night.fft"}, {"/d/night.fft", "/d/night.fft"},
        {"/d/night.dat", "/d/night.dat"},     {"/d/run.d/night", "/d/run.d/night.fft"},
        {"/d/.fft", "/d/.fft"},               {"", ""},
    };
    // "/d/.fft" and "" pass through unchanged, and a trailing dot is replaced rather than doubled.
    for (const auto& [typed, written] : chosen)
        EXPECT_EQ(WithDefaultExtension(QString::fromLatin1(typed), "fft"), written) << typed;

    // Negative text gives 0, fractions are cut off, leading digits before other text are kept, and
    // both "40" and an overflowing number give 32.
    const std::pair<const char*, int64_t> offsets[] = {
        {"-5", 0}, {"12.9", 12}, {"7abc", 7}, {"abc", 0}, {"40", 32}, {"2,5", 2}, {"", 0},
        {"99999999999999999999999999", 32},
    };
    for (const auto& [text, value] : offsets)
        EXPECT_EQ(DataOffsetFromText(QString::fromLatin1(text)), value) << text;
}

TEST(SetupRules, NumberTexts)
{
    // Whole numbers show no decimals, and 1000.123 - 24 shows as 976.123 with no rounding noise.
    EXPECT_EQ(NumberText(530), "530");
    EXPECT_EQ(NumberText(530.5), "530.5");
    EXPECT_EQ(NumberText(1000.123 - 24), "976.123");
    EXPECT_EQ(NumberText(-0.25), "-0.25");

    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // LocaleNumberText follows the default locale's decimal mark, and NaN shows as "0".
    EXPECT_EQ(LocaleNumberText(0.5), "0,5");
    EXPECT_EQ(LocaleNumberText(-12), "-12");
    EXPECT_EQ(LocaleNumberText(std::nan("")), "0");
    QLocale::setDefault(saved);
}

TEST(SetupRules, CustomChannelText)
{
    // Each row gives the text, the frequencies parsed from it, and the message, which lists each
    // value followed by a space.
    const struct {
        QString text;
        std::vector<double> freqs;
        QString message;
    } cases[] = {
        {"530,540", {530, 540}, "Frequencies: 530 540 "},
        {"530, 540", {530, 0, 540}, "Frequencies: 530 0 540 "},
        {"1602 1602 1611", {1602, 1611}, "Frequencies: 1602 1611 "},
        {"530\n540\n", {530, 540, 0}, "Frequencies: 530 540 0 "},
        {"530.5", {530.5}, "Frequencies: 530.5 "},
        {QString::fromUtf8("530\u00a0540"), {530, 540}, "Frequencies: 530 540 "},
        {"", {0}, "Frequencies: 0 "},
        {"-7 abc", {-7, 0}, "Frequencies: -7 0 "},
    };
    // Worked rows: ", " adds an empty field read as 0, a repeated 1602 is kept once, a trailing
    // line end adds a 0, the no-break space separates 530 from 540, an empty text gives a single
    // 0, and "abc" reads as 0.
    for (const auto& c : cases) {
        const CustomChannels parsed = ParseCustomChannels(c.text);
        EXPECT_EQ(parsed.freqs, c.freqs) << c.text.toStdString();
        EXPECT_EQ(parsed.message, c.message) << c.text.toStdString();
    }
    EXPECT_EQ(ParseCustomChannels(kWxChannels).freqs,
              (std::vector<double>{162400, 162425, 162450, 162475, 162500, 162525, 162550}));
}

TEST(SetupRules, NonAsciiCharactersBecomeOneLineEndEach)
{
    // A no-break space (2 UTF-8 bytes), a euro sign (3) and an emoji (4, two UTF-16 units).
    EXPECT_EQ(ReplaceNonAsciiByLineEnds(QString::fromUtf8("530\u00a0540\u20ac549\U0001F600558,\t1")),
              "530\n540\n549\n558,\t1");
    // The text kept for storing is the one with its non-ASCII characters already turned into line
    // ends.
    EXPECT_EQ(ParseCustomChannels(QString::fromUtf8("530\u00e9540")).storedText, "530\n540");
}
