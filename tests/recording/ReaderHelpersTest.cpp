/*
 * Checks the shared helpers the readers use: turning header dates and times into Unix seconds,
 * timestamp and duration arithmetic that saturates instead of wrapping, reading a number after a
 * key in a text, and bounded access into a header block. Each test feeds edge values straight to a
 * helper and compares the result.
 */
#include "recording/ReaderHelpers.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct TimeCase {
    SystemTime fields;
    int64_t offsetHours;
    uint64_t unix;
};

TEST(HeaderTimeToUnix, OneRuleForInvalidAndEarlyDates)
{
    // Invalid dates, out-of-range or negative fields and results before 1970 give 0. A valid time
    // takes the offset as hours × 3600, so -5 subtracts 18000. All-zero fields count as the epoch,
    // so an offset of 2 still gives 7200, while 01:00 on 1 January 1970 less 5 hours falls below 0
    // and gives 0.
    const TimeCase cases[] = {
        {{2024, 3, 1, 12, 30, 15}, 0, 1709296215},
        {{2024, 3, 1, 12, 30, 15}, -5, 1709296215 - 18000},
        {{2024, 2, 29, 0, 0, 0}, 0, 1709164800},
        {{2023, 2, 29, 0, 0, 0}, 0, 0},   // no such day
        {{0, 0, 0, 0, 0, 0}, 0, 0},       // a block never filled
        {{2024, 13, 1, 0, 0, 0}, 0, 0},
        {{2024, 1, 1, 24, 0, 0}, 0, 0},
        {{2024, 1, 2, -1, 0, 0}, 0, 0},   // a signed name field: no roll-over into the day before
        {{2024, 1, 2, 0, -1, 0}, 0, 0},
        {{2024, 1, 2, 0, 0, -1}, 0, 0},
        {{0, 0, 0, 0, 0, 0}, 2, 7200},    // the epoch still takes the offset
        {{1969, 12, 31, 23, 0, 0}, 0, 0}, // before 1970
        {{1970, 1, 1, 1, 0, 0}, -5, 0},
    };
    for (const auto& c : cases) {
        const SystemTime& f = c.fields;
        EXPECT_EQ(HeaderTimeToUnix(f, c.offsetHours), c.unix) << f.year << "-" << f.month << "-" << f.day;
    }
    EXPECT_EQ(HeaderDate({2023, 2, 29, 0, 0, 0}).UnixSeconds(), 0);
    // The double form drops the fraction and adds the offset: 1700000000 − 3600 = 1699996400. NaN
    // and negative times give 0, and 1e300 saturates at the largest uint64_t.
    EXPECT_EQ(HeaderTimeToUnix(1700000000.75, -1), 1699996400u);
    EXPECT_EQ(HeaderTimeToUnix(std::nan(""), 0), 0u);
    EXPECT_EQ(HeaderTimeToUnix(-1.0, 0), 0u);
    EXPECT_EQ(HeaderTimeToUnix(1e300, 0), std::numeric_limits<uint64_t>::max());
    // An offset of the largest int64_t in hours yields 2^33 hours' worth of seconds rather than an
    // overflowed value.
    EXPECT_EQ(HeaderTimeToUnix(0.0, std::numeric_limits<int64_t>::max()), uint64_t(int64_t(1) << 33) * 3600);
}

TEST(HeaderTimes, EndAndDurationNeverWrapBelowZero)
{
    EXPECT_EQ(EndTimestampAfter(4294967295u, 2), 1u); // 2^32 + 1 keeps its low 32 bits
    // A negative duration cannot take the end below 0.
    EXPECT_EQ(EndTimestampAfter(10, -20), 0u);
    EXPECT_EQ(SecondsBetween(100, 40), -60);
    // SecondsBetween is end minus start, and it saturates at the int64_t minimum.
    EXPECT_EQ(SecondsBetween(std::numeric_limits<uint64_t>::max(), 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(DateAfter(10, -20).UnixSeconds(), 0);
    EXPECT_NO_THROW(DateFromUnix(std::numeric_limits<uint64_t>::max()));
    // WholeSeconds divides bytes by the byte rate and rounds down, so 1000000/96000 = 10. A zero
    // rate gives 0.
    EXPECT_EQ(WholeSeconds(1000000, 0), 0);
    EXPECT_EQ(WholeSeconds(1000000, 96000), 10);
    EXPECT_EQ(SaturatingSub(50, 100), 0u);
}

TEST(FindAuxiKeyValue, ReadsFifteenCharactersAfterTheKeyAndSkip)
{
    const QString text = "xx SampleRate=12345 BitsPerSample=\"16\" RadioCenterFreq=1234567.8901234567 end";
    // The text after the key, moved on by skip characters, is parsed as a number that stops at the
    // first character not part of it. Skipping 1 gives 2345, and skipping the opening quote gives
    // 16.
    EXPECT_EQ(FindAuxiKeyValue(text, "SampleRate=", 0), 12345);
    EXPECT_EQ(FindAuxiKeyValue(text, "SampleRate=", 1), 2345);
    EXPECT_EQ(FindAuxiKeyValue(text, "BitsPerSample=", 0), 0); // the quote is no number
    EXPECT_EQ(FindAuxiKeyValue(text, "BitsPerSample=", 1), 16);
    // Key matching is case-sensitive unless Qt::CaseInsensitive is passed.
    EXPECT_EQ(FindAuxiKeyValue(text, "samplerate=", 0), 0);
    EXPECT_EQ(FindAuxiKeyValue(text, "samplerate=", 0, Qt::CaseInsensitive), 12345);
    EXPECT_DOUBLE_EQ(FindAuxiKeyValue(text, "RadioCenterFreq=", 0), 1234567.8901234); // 15 characters
    // A missing key reads from position keyLength + skip (1-based) of the text.
    EXPECT_EQ(FindAuxiKeyValue("123456789012345678", "NoSuchKey=", 0), 12345678);
    EXPECT_EQ(FindAuxiKeyValue("short", "SampleRate=", 1), 0);
    EXPECT_EQ(FindAuxiKeyValue("k=9", "k=", 0), 9);
}

TEST(HeaderAccess, StaysInsideTheBlock)
{
    MemoryBlock h(QByteArray("RIFFdatA"));
    // Identifiers match in any case. One that would run past the 8-byte block is not found.
    EXPECT_TRUE(HeaderIdIs(h, 0, "riff"));
    EXPECT_TRUE(HeaderIdIs(h, 4, "DATA"));
    EXPECT_FALSE(HeaderIdIs(h, 6, "taxx"));
    EXPECT_FALSE(HasDataChunkAt(h, 4)); // its length field would lie outside
    // Text is clipped at the end of the block, and an offset beyond the block gives no text.
    EXPECT_EQ(HeaderText(h, 6, 10), "tA");
    EXPECT_EQ(HeaderText(h, 100, 4), "");

    MemoryBlock words(1200);
    // A block of zeros gives 576. With every word 0x4141 the result is 1044, and a single zero
    // word at 1198 is found at 1198.
    EXPECT_EQ(FindTextEnd(words), 576u);
    for (uint64_t off = 0; off < 1200; off += 2)
        words.Put<uint16_t>(off, 0x4141);
    EXPECT_EQ(FindTextEnd(words), 1044u); // none inside the block
    words.Put<uint16_t>(1198, 0);
    EXPECT_EQ(FindTextEnd(words), 1198u);

    // The prefix and suffix checks ignore case, and a text shorter than the suffix never matches.
    EXPECT_TRUE(BeginsWith("sdrsharp_x", "SDRSharp_"));
    EXPECT_TRUE(EndsWith("X.DDC", ".ddc"));
    EXPECT_FALSE(EndsWith("dc", ".ddc"));
}

} // namespace
