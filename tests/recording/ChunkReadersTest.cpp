/*
 * Tests the chunk-based WAV readers for RF Space, Perseus, ELAD and Studio1 recordings. Each
 * builder returns a HeaderBytes with identifiers and fields at fixed offsets. The test writes it
 * through FixtureDir, opens it with OpenRecording under chosen RecordingSettings, and compares the
 * recording's fields, reader name and messages. The expectations treat the UTC offset setting as
 * hours on the Unix timestamps and the data offset setting as bytes on the data start. A refused
 * header leaves readerName empty and reports "Bad data chunk ID".
 */
#include "RecordingFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kNoon = 1709294400; // 2024-03-01 12:00:00 UTC

// The tests expect utcOffset in hours (2 shifts timestamps by 7200 s) and dataOffset in bytes
// added to the data start.
RecordingSettings Settings(int64_t utcOffset, int64_t dataOffset = 0)
{
    RecordingSettings s;
    s.prefsUtcOffset = utcOffset;
    s.prefsDataOffset = dataOffset;
    return s;
}

// ---- RF Space ----------------------------------------------------------------------------

HeaderBytes RfSpace(int layout, uint16_t bits, uint32_t riffSize, uint32_t lengthAt40, uint32_t lengthAt122)
{
    // Layout 2 uses an 18-byte format chunk, which moves the next chunk identifier from 36 to 38.
    HeaderBytes h = RiffHeader(layout == 2 ? 18 : 16, 96000, 96000, bits, riffSize);
    // In layout 2 the UInt32 at 40 is part of "auxi" and its length, never 0.
    if (layout == 2)
        h.Id(38, "auxi").U32(42, 72).U32(122, lengthAt122);
    else
        h.Id(36, "data").U32(40, lengthAt40);
    // Both layouts carry start and end as 16-byte time blocks at 46 and 62, the centre at 78 and
    // the bandwidth at 90.
    h.SystemTime(46, 2024, 3, 1, 12, 0, 0).SystemTime(62, 2024, 3, 1, 12, 30, 0).U32(78, 7100000).U32(90, 48000);
    return h;
}

TEST(RfSpaceReader, BothLayouts)
{
    FixtureDir dir;
    // The RIFF size 5000 becomes filelength, and data_len comes from the 4000 at 122.
    OpenedRecording o = OpenRecording(dir.Write("l2.wav", RfSpace(2, 16, 5000, 0, 4000).bytes), Settings(2));
    EXPECT_EQ(o.rec.readerName, "OpenRfSpaceFile");
    EXPECT_EQ(o.rec.filelength, 5000u);
    EXPECT_EQ(o.rec.data_len, 4000u);
    EXPECT_EQ(o.rec.samples_per_sec, 96000);
    EXPECT_EQ(o.rec.avg_bytes_per_sec, 96000u);
    EXPECT_EQ(o.rec.bits_per_sample, 16);
    EXPECT_EQ(o.rec.CenterFreq, 7100000);
    EXPECT_EQ(o.rec.Bandwidth, 48000);
    // Settings(2) adds 7200 to both timestamps, while dt1 and dt2 keep the header's own clock.
    EXPECT_EQ(o.rec.startTimestamp, kNoon + 7200);
    EXPECT_EQ(o.rec.endTimestamp, kNoon + 1800 + 7200);
    EXPECT_EQ(o.rec.numberSeconds, 1800);
    EXPECT_EQ(o.rec.dt1->Hour(), 12); // the header's time, without the offset
    EXPECT_EQ(o.rec.dt2->Minute(), 30);
    // With no data offset, the data starts at 158.
    EXPECT_EQ(o.rec.dataStartPositon, 158u);
    EXPECT_EQ(o.rec.ReadStream->Position(), 158u);
    EXPECT_TRUE(o.messages.isEmpty());

    // Layout 2 with 0 at 122 falls back to filelength - 100 even with a length at 40.
    o = OpenRecording(dir.Write("l2zero.wav", RfSpace(2, 16, 5000, 0, 0).bytes));
    EXPECT_EQ(o.rec.data_len, 4900u);

    // A RIFF size and data length of 0 take the file's length.
    o = OpenRecording(dir.Write("l1zero.wav", RfSpace(1, 16, 0, 0, 0).bytes, 1000000));
    EXPECT_EQ(o.rec.filelength, 1000000u);
    EXPECT_EQ(o.rec.data_len, 999900u);
}

TEST(RfSpaceReader, DurationFallsBackToTheByteRate)
{
    FixtureDir dir;
    HeaderBytes same = RfSpace(1, 16, 0, 1000000, 0);
    same.SystemTime(62, 2024, 3, 1, 12, 0, 0);
    // When the end equals the start, the duration is data_len / byte rate = 1000000 / 96000,
    // truncated to 10 seconds.
    EXPECT_EQ(OpenRecording(dir.Write("same.wav", same.bytes)).rec.numberSeconds, 10);
    HeaderBytes earlier = RfSpace(1, 16, 0, 1000000, 0);
    earlier.SystemTime(62, 2024, 3, 1, 11, 0, 0);
    // An end before the start falls back the same way instead of giving a negative duration.
    EXPECT_EQ(OpenRecording(dir.Write("earlier.wav", earlier.bytes)).rec.numberSeconds, 10);
    // Unfilled date blocks count as 1970-01-01, and a byte rate of 0 gives 0 seconds.
    HeaderBytes blank = RfSpace(1, 16, 0, 1000000, 0);
    // U32(28, 0) zeroes the byte rate in the format chunk.
    blank.SystemTime(46, 0, 0, 0, 0, 0, 0).SystemTime(62, 0, 0, 0, 0, 0, 0).U32(28, 0);
    const OpenedRecording o = OpenRecording(dir.Write("blank.wav", blank.bytes));
    EXPECT_EQ(o.rec.startTimestamp, 0u);
    EXPECT_EQ(o.rec.endTimestamp, 0u);
    EXPECT_EQ(o.rec.numberSeconds, 0);
    // A RIFF size below 100 gives no data rather than a wrapped length.
    HeaderBytes tiny = RfSpace(1, 16, 50, 0, 0);
    EXPECT_EQ(OpenRecording(dir.Write("tiny.wav", tiny.bytes)).rec.data_len, 0u);
}

TEST(RfSpaceReader, DataStartByLayoutAndWidth)
{
    FixtureDir dir;
    // With a data offset of 4, three combinations start at 158 + 4 = 162, and layout 2 with 24-bit
    // samples starts at 160. Each case overwrites d.wav.
    struct Case { int layout; uint16_t bits; uint64_t position; } cases[] = {
        {2, 24, 160}, {2, 16, 162}, {1, 24, 162}, {1, 16, 162},
    };
    for (const auto& c : cases) {
        const OpenedRecording o = OpenRecording(dir.Write("d.wav", RfSpace(c.layout, c.bits, 0, 0, 5).bytes), Settings(0, 4));
        EXPECT_EQ(o.rec.ReadStream->Position(), c.position) << c.layout << "/" << c.bits;
        EXPECT_EQ(o.rec.dataStartPositon, c.position);
    }
}

// ---- Perseus -------------------------------------------------------------------------------

HeaderBytes Perseus(uint16_t bits, uint32_t code, uint32_t dataLength)
{
    // Rate and byte rate are 1 in the format chunk; the tests expect rate, bandwidth and byte rate
    // to follow the code at 48 instead.
    HeaderBytes h = RiffHeader(16, 1, 1, bits, 4000);
    // "rcvr" at 36 with length 34, the centre at 44, the rate code at 48, the start as Unix
    // seconds at 52, and the data chunk header at 78.
    h.Id(36, "rcvr").U32(40, 34).U32(44, 6070000).U32(48, code).U32(52, uint32_t(kNoon)).Id(78, "data").U32(82, dataLength);
    return h;
}

TEST(PerseusReader, RateCodesAndTimes)
{
    // Codes 0 and 7 both give 125000. The byte rate is rate × 4 for 16 bits and rate × 6 for 24
    // and 32 bits, and the bandwidth is 0.8 × rate. Seconds are dataLength / byte rate, so
    // 30000000 / 3000000 = 10.
    struct Case { uint16_t bits; uint32_t code; uint32_t dataLength; double rate; int64_t bandwidth; uint64_t byteRate; int64_t seconds; } cases[] = {
        {16, 0, 0, 125000, 100000, 500000, 0},
        {16, 7, 0, 125000, 100000, 500000, 0},
        {24, 2, 30000000, 500000, 400000, 3000000, 10},
        {16, 4, 0, 2000000, 1600000, 8000000, 0},
        {32, 3, 12000000, 1000000, 800000, 6000000, 2},
    };
    FixtureDir dir;
    for (const auto& c : cases) {
        const OpenedRecording o = OpenRecording(dir.Write("p.wav", Perseus(c.bits, c.code, c.dataLength).bytes), Settings(-5, 2));
        EXPECT_EQ(o.rec.readerName, "OpenPerseusFile");
        EXPECT_EQ(o.rec.samples_per_sec, c.rate) << c.code;
        EXPECT_EQ(o.rec.Bandwidth, c.bandwidth) << c.code;
        EXPECT_EQ(o.rec.avg_bytes_per_sec, c.byteRate) << c.code;
        EXPECT_EQ(o.rec.numberSeconds, c.seconds) << c.code;
        // Settings(-5, 2) moves the timestamps back 18000 s, and here dt1 shows the shifted hour.
        EXPECT_EQ(o.rec.startTimestamp, kNoon - 18000);
        EXPECT_EQ(o.rec.endTimestamp, kNoon - 18000 + c.seconds);
        EXPECT_EQ(o.rec.dt1->Hour(), 7); // the shifted time
        EXPECT_EQ(o.rec.dt2->UnixSeconds(), int64_t(kNoon) - 18000 + c.seconds);
        EXPECT_EQ(o.rec.CenterFreq, 6070000);
        EXPECT_EQ(o.rec.filelength, 4000u);
        // The data chunk header ends at 86, plus the data offset of 2.
        EXPECT_EQ(o.rec.ReadStream->Position(), 88u);
        EXPECT_EQ(o.rec.dataStartPositon, 88u);
    }
}

TEST(PerseusReader, AnotherChunkAt78IsRefused)
{
    FixtureDir dir;
    RecordingSettings s;
    s.prefsBandwidthPercent = 50;
    // Even with a bandwidth percent set, a refused file keeps Bandwidth 0.
    const OpenedRecording o = OpenRecording(dir.Write("p.wav", Perseus(16, 2, 1000).Id(78, "LIST").bytes), s);
    EXPECT_EQ(o.messages, QStringList{"Bad data chunk ID"});
    EXPECT_EQ(o.rec.readerName, "") << "refused, so no reader took it";
    EXPECT_EQ(o.rec.samples_per_sec, 0);
    EXPECT_EQ(o.rec.Bandwidth, 0);
    EXPECT_EQ(o.rec.data_len, 0u);
    EXPECT_EQ(o.rec.ReadStream->Position(), 3000u);
}

TEST(PerseusReader, ANegativeDataOffsetStopsAtTheFileStart)
{
    FixtureDir dir;
    // 86 - 100 would be negative; the tests expect the start to stop at 0.
    const OpenedRecording o = OpenRecording(dir.Write("p.wav", Perseus(16, 2, 1000).bytes), Settings(0, -100));
    EXPECT_EQ(o.rec.ReadStream->Position(), 0u);
    EXPECT_EQ(o.rec.dataStartPositon, 0u);
}

// ---- ELAD ----------------------------------------------------------------------------------

HeaderBytes Elad(uint32_t auxi, uint32_t elad, uint16_t bits)
{
    // The byte rate field is 1; the tests expect the ELAD reader to derive the byte rate from the
    // rate and the sample width instead.
    HeaderBytes h = RiffHeader(16, 192000, 1, bits, 9999);
    h.Id(36, "auxi").U32(40, auxi).SystemTime(44, 2024, 3, 1, 12, 0, 0).SystemTime(60, 2024, 3, 1, 12, 30, 0)
        .U32(76, 1000000).U32(88, 150000);
    // Applies the same 1500 cap the reader uses. elad goes at a + 44 and data at a + elad + 52,
    // written only when its 8-byte header ends by byte 3000.
    const int a = int(std::min<uint32_t>(auxi, 1500));
    h.Id(a + 44, "elad").U32(a + 48, elad);
    // Where the data chunk really stands, with a length that disagrees with the file.
    if (a + int64_t(elad) + 60 <= 3000)
        h.Id(a + int(elad) + 52, "data").U32(a + int(elad) + 56, 12345);
    return h;
}

TEST(EladReader, DataRunsFromItsStartToTheEndOfTheFile)
{
    FixtureDir dir;
    // Elad(48, 16, 16) puts elad at 92 and data at 116, so the data starts at 124. data_len is the
    // file size minus 124, not the 12345 written in the chunk.
    OpenedRecording o = OpenRecording(dir.Write("e.wav", Elad(48, 16, 16).bytes, 100000), Settings(-5));
    EXPECT_EQ(o.rec.readerName, "OpenEladFile");
    EXPECT_EQ(o.rec.data_len, 100000u - 124);
    EXPECT_EQ(o.rec.dataStartPositon, 124u);
    EXPECT_EQ(o.rec.filelength, 9999u);
    // 4 bytes per pair at 192000 Hz for 16 bits; 24 and 32 bits use 6.
    EXPECT_EQ(o.rec.avg_bytes_per_sec, 4u * 192000);
    EXPECT_EQ(o.rec.CenterFreq, 1000000);
    EXPECT_EQ(o.rec.Bandwidth, 150000);
    EXPECT_EQ(o.rec.startTimestamp, kNoon - 18000);
    EXPECT_EQ(o.rec.endTimestamp, kNoon + 1800 - 18000);
    EXPECT_EQ(o.rec.numberSeconds, 1800);
    // dt1 keeps the header's hour, while the timestamps carry the -5 h shift.
    EXPECT_EQ(o.rec.dt1->Hour(), 12);

    for (uint16_t bits : {24, 32}) {
        o = OpenRecording(dir.Write("e.wav", Elad(48, 16, bits).bytes, 100000), Settings(0, 32));
        EXPECT_EQ(o.rec.bits_per_sample, bits);
        EXPECT_EQ(o.rec.avg_bytes_per_sec, 6u * 192000);
        // 124 plus the data offset of 32.
        EXPECT_EQ(o.rec.dataStartPositon, 48u + 16 + 92);
        EXPECT_EQ(o.rec.data_len, 100000u - 124);
    }
    HeaderBytes backwards = Elad(48, 16, 16);
    backwards.SystemTime(60, 2024, 3, 1, 11, 0, 0);
    // An end an hour before the start gives a negative duration here, with no fallback.
    EXPECT_EQ(OpenRecording(dir.Write("b.wav", backwards.bytes)).rec.numberSeconds, -3600);
}

TEST(EladReader, DataChunkOutsideTheBlockOrMisnamedIsRefused)
{
    FixtureDir dir;
    // The first case overwrites the data identifier at 116. In the second, the builder itself puts
    // "data" at 48 + 2000 + 52 = 2100, where the reader does not look. Every refusal is expected
    // to leave the stream at 3000.
    const QByteArray cases[] = {
        Elad(48, 16, 16).Id(116, "junk").bytes,
        Elad(48, 2000, 16).bytes,   // counted as 1500: "data" looked for at 1600
        Elad(1500, 1441, 16).Id(2993, "data").bytes, // its first sample would lie past the file's end
        Elad(2000, 1500, 16).bytes, // looked for at 3052
    };
    for (const QByteArray& bytes : cases) {
        const OpenedRecording o = OpenRecording(dir.Write("e.wav", bytes));
        EXPECT_EQ(o.rec.readerName, "") << "refused, so no reader took it";
        EXPECT_EQ(o.messages, QStringList{"Bad data chunk ID"});
        EXPECT_EQ(o.rec.samples_per_sec, 0);
        EXPECT_EQ(o.rec.ReadStream->Position(), 3000u);
    }
    // The identifier inside the block is enough when the file goes on behind it: a + e = 2940
    // puts the data start at 3000, a + e = 2944 at 3004 with "data" in the block's last bytes.
    const struct { uint32_t elad; uint64_t dataStart; } fits[] = {{1440, 3000}, {1444, 3004}};
    for (const auto& f : fits) {
        const OpenedRecording o = OpenRecording(
            dir.Write("e.wav", Elad(1500, f.elad, 16).Id(int(f.dataStart) - 8, "data").bytes, 3100));
        EXPECT_TRUE(o.messages.isEmpty()) << f.elad;
        EXPECT_EQ(o.rec.data_len, 3100 - f.dataStart);
        EXPECT_EQ(o.rec.dataStartPositon, f.dataStart);
    }
}

// ---- Studio1 -------------------------------------------------------------------------------

HeaderBytes Studio1First(const char* id, uint32_t length, uint16_t bits, uint32_t byteRate, uint32_t dataLength)
{
    // Rate 62500 with the caller's byte rate. The id and length go at 36, the centre at 44 and the
    // Unix start at 52. The data length sits at 86, behind an identifier that reads "junk".
    HeaderBytes h = RiffHeader(16, 62500, byteRate, bits, 7777);
    h.Id(36, id).U32(40, length).U32(44, 1440000).U32(52, uint32_t(kNoon)).Id(82, "junk").U32(86, dataLength);
    return h;
}

TEST(Studio1Reader, FirstLayoutAtFixedOffsets)
{
    FixtureDir dir;
    // rcvr with 38 or 40 and auxi with 38 all reach this reader, even though the identifier at 82
    // is not "data".
    for (const auto& [id, length] : {std::pair{"rcvr", 38u}, {"rcvr", 40u}, {"auxi", 38u}}) {
        const OpenedRecording o = OpenRecording(dir.Write("s.wav", Studio1First(id, length, 32, 100, 950).bytes), Settings(2, 32));
        EXPECT_EQ(o.rec.readerName, "OpenStudio1File") << id << length;
        EXPECT_TRUE(o.messages.isEmpty());
        // 32 bits are stored as 16, and the byte rate is taken from the header.
        EXPECT_EQ(o.rec.bits_per_sample, 16);
        EXPECT_EQ(o.rec.avg_bytes_per_sec, 100u);
        EXPECT_EQ(o.rec.data_len, 950u);
        // 950 / 100 truncates to 9 seconds; the bandwidth 50000 is 0.8 × 62500.
        EXPECT_EQ(o.rec.numberSeconds, 9);
        EXPECT_EQ(o.rec.CenterFreq, 1440000);
        EXPECT_EQ(o.rec.Bandwidth, 50000);
        EXPECT_EQ(o.rec.startTimestamp, kNoon + 7200);
        EXPECT_EQ(o.rec.endTimestamp, kNoon + 7200 + 9);
        // Unlike the RF Space and ELAD cases, dt1 shows the shifted hour: 12 + 2 = 14.
        EXPECT_EQ(o.rec.dt1->Hour(), 14);
        // The data length field ends at 90; adding the offset of 32 gives 122.
        EXPECT_EQ(o.rec.dataStartPositon, 122u);
    }
    // Less data than one second, and a byte rate of 0: no duration.
    EXPECT_EQ(OpenRecording(dir.Write("s.wav", Studio1First("rcvr", 38, 16, 100, 99).bytes)).rec.numberSeconds, 0);
    const OpenedRecording zero = OpenRecording(dir.Write("s.wav", Studio1First("rcvr", 38, 16, 0, 99).bytes));
    EXPECT_EQ(zero.rec.numberSeconds, 0);
    // With a byte rate of 0, the end equals the unshifted start.
    EXPECT_EQ(zero.rec.endTimestamp, uint32_t(kNoon));
}

HeaderBytes Studio1Second(uint16_t bits, uint32_t rate)
{
    // auxi length 164 at 36, times at 44 and 60 an hour apart, the centre at 76, and "data" at 208
    // with length 4321.
    HeaderBytes h = RiffHeader(16, rate, 1, bits, 7777);
    h.Id(36, "auxi").U32(40, 164).SystemTime(44, 2024, 3, 1, 12, 0, 0).SystemTime(60, 2024, 3, 1, 13, 0, 0)
        .U32(76, 1000000).Id(208, "data").U32(212, 4321);
    return h;
}

TEST(Studio1Reader, SecondLayout)
{
    FixtureDir dir;
    // Byte rate is 4 × rate for 16 and 32 bits and 6 × rate for 24 bits, and 32 bits are stored as
    // 16. Bandwidth is 0.8 × rate truncated, so rate 3 gives 2.
    struct Case { uint16_t bits; uint32_t rate; int64_t storedBits; uint64_t byteRate; int64_t bandwidth; } cases[] = {
        {32, 2000000, 16, 8000000, 1600000},
        {24, 2000000, 24, 12000000, 1600000},
        {16, 3, 16, 12, 2},
        {16, 0, 16, 0, 0},
    };
    for (const auto& c : cases) {
        const OpenedRecording o = OpenRecording(dir.Write("s2.wav", Studio1Second(c.bits, c.rate).bytes), Settings(1, 32));
        EXPECT_EQ(o.rec.readerName, "OpenStudio1Format2");
        EXPECT_EQ(o.rec.bits_per_sample, c.storedBits);
        EXPECT_EQ(o.rec.avg_bytes_per_sec, c.byteRate);
        EXPECT_EQ(o.rec.Bandwidth, c.bandwidth);
        EXPECT_EQ(o.rec.data_len, 4321u);
        // Settings(1, 32) adds an hour to the timestamp while dt1 keeps 12; the data start is 208
        // + 8 + 32.
        EXPECT_EQ(o.rec.startTimestamp, kNoon + 3600);
        EXPECT_EQ(o.rec.numberSeconds, 3600);
        EXPECT_EQ(o.rec.dt1->Hour(), 12);
        EXPECT_EQ(o.rec.dataStartPositon, 248u);
    }
    // Changing one letter of the identifier at 208 is enough for a refusal.
    const OpenedRecording bad = OpenRecording(dir.Write("s2.wav", Studio1Second(16, 8).Id(208, "dat ").bytes));
    EXPECT_EQ(bad.messages, QStringList{"Bad data chunk ID"});
    EXPECT_EQ(bad.rec.readerName, "") << "refused, so no reader took it";
    EXPECT_EQ(bad.rec.samples_per_sec, 0);
}

} // namespace
