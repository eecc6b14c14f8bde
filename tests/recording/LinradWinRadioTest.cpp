/*
 * Checks two readers through OpenRecording: OpenLinradFile, which takes start time, frequency,
 * channel count and rate from a 41-byte header, and OpenWinRadio, which a .DDC name selects for a
 * LinradHeader or a WAV header alike but which reads no field. Each case writes a header into a
 * FixtureDir, extends the file to the wanted size, and checks the record's fields and stream
 * position.
 */
#include "RecordingFixtures.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// A whole-second start time; the headers below add a fraction of 0.75, which the reader drops.
constexpr uint64_t kT = 1709294400;

TEST(LinradReader, ChannelsRateAndLength)
{
    // Data bytes are the file size less the 41-byte header, and seconds are data bytes over byte
    // rate, rounded down: 8000/4000 = 2, 8000/8000 = 1, 7999/4000 = 1. A second channel doubles
    // the byte rate.
    struct Case { uint32_t channels; qint64 fileSize; uint64_t byteRate; int64_t seconds; } cases[] = {
        {1, 41 + 8000, 4000, 2},
        {2, 41 + 8000, 8000, 1},
        {1, 41 + 7999, 4000, 1},
    };
    FixtureDir dir;
    for (const auto& c : cases) {
        // The 1.5 is read as MHz, giving a CenterFreq of 1500000 Hz.
        const HeaderBytes h = LinradHeader(double(kT) + 0.75, 1.5, c.channels, 4, 1000);
        const OpenedRecording o = OpenRecording(dir.Write("l.raw", h.bytes, c.fileSize));
        EXPECT_EQ(o.rec.readerName, "OpenLinradFile");
        EXPECT_EQ(o.rec.numIqChannels, c.channels);
        EXPECT_EQ(o.rec.bits_per_sample, 16);
        EXPECT_EQ(o.rec.avg_bytes_per_sec, c.byteRate);
        EXPECT_EQ(o.rec.filelength, uint64_t(c.fileSize - 41));
        EXPECT_EQ(o.rec.data_len, uint64_t(c.fileSize - 41));
        EXPECT_EQ(o.rec.numberSeconds, c.seconds);
        EXPECT_EQ(o.rec.CenterFreq, 1500000);
        EXPECT_EQ(o.rec.Bandwidth, 1000); // the whole rate
        EXPECT_EQ(o.rec.startTimestamp, kT);
        EXPECT_EQ(o.rec.endTimestamp, kT + c.seconds);
        // The stream is left just behind the header, and dataStartPositon stays 0.
        EXPECT_EQ(o.rec.ReadStream->Position(), 41u);
        EXPECT_EQ(o.rec.dataStartPositon, 0u);
    }
}

TEST(LinradReader, SettingsAndUnusableValues)
{
    FixtureDir dir;
    RecordingSettings s;
    s.prefsUtcOffset = -5;
    s.prefsDataOffset = 7;
    s.prefsBandwidthPercent = 50;
    OpenedRecording o = OpenRecording(dir.Write("l.raw", LinradHeader(double(kT) + 0.75, 1.5, 1, 2, 1000).bytes), s);
    // A UTC offset of -5 hours moves the start back 5 × 3600 = 18000 s. The data offset of 7 moves
    // the stream from 41 to 48. Fifty percent of the rate 1000 gives a bandwidth of 500.
    EXPECT_EQ(o.rec.startTimestamp, kT - 18000);
    EXPECT_EQ(o.rec.ReadStream->Position(), 48u);
    EXPECT_EQ(o.rec.Bandwidth, 500);

    // A rate of 0 gives no duration; garbage Doubles count as 0.
    o = OpenRecording(dir.Write("l.raw", LinradHeader(std::nan(""), INFINITY, 2, 4, 0).bytes));
    EXPECT_EQ(o.rec.avg_bytes_per_sec, 0u);
    EXPECT_EQ(o.rec.numberSeconds, 0);
    EXPECT_EQ(o.rec.Bandwidth, 0);
    EXPECT_EQ(o.rec.startTimestamp, 0u);
    EXPECT_EQ(o.rec.CenterFreq, 0);
    // A negative start time also counts as 0.
    o = OpenRecording(dir.Write("l.raw", LinradHeader(-100.0, 1e303, 1, 4, 10).bytes));
    EXPECT_EQ(o.rec.startTimestamp, 0u);
    EXPECT_EQ(o.rec.CenterFreq, 0); // finite in MHz, but no finite number of Hz
}

TEST(WinRadioReader, RecognisedButNothingRead)
{
    FixtureDir dir;
    RecordingSettings s;
    s.prefsBandwidthPercent = 50;
    // The .DDC ending chooses the reader for both headers. OpenWinRadio fills no field, so even at
    // 50 percent the bandwidth stays 0, and the stream stays at 3000, behind the header block.
    for (const QByteArray& bytes : {LinradHeader(double(kT), 1.5, 2, 4, 1000).bytes, RiffHeader(16, 48000, 192000, 16, 9000).Id(36, "data").bytes}) {
        const OpenedRecording o = OpenRecording(dir.Write("capture.DDC", bytes), s);
        EXPECT_EQ(o.rec.readerName, "OpenWinRadio");
        EXPECT_TRUE(o.messages.isEmpty());
        EXPECT_EQ(o.rec.samples_per_sec, 0);
        EXPECT_EQ(o.rec.filelength, 0u);
        EXPECT_EQ(o.rec.data_len, 0u);
        EXPECT_EQ(o.rec.Bandwidth, 0);
        EXPECT_EQ(o.rec.startTimestamp, 0u);
        EXPECT_EQ(o.rec.numIqChannels, 1);
        EXPECT_FALSE(o.rec.dt1.has_value());
        EXPECT_EQ(o.rec.ReadStream->Position(), 3000u);
    }
    // Below 3000 bytes no reader is chosen, even with the .ddc ending.
    const OpenedRecording shortFile = OpenRecording(dir.Write("short.ddc", QByteArray(2000, 'x')));
    EXPECT_EQ(shortFile.rec.readerName, "");
}

} // namespace
