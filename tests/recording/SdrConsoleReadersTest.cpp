/*
 * Checks the SDR Console WAV and RF64 readers on headers built with SdrConsoleWavHeader and
 * SdrConsoleRf64Header. Each test writes a header, opens it through OpenRecording, and compares
 * the fields the reader fills. These include keys read from the 16-bit attribute text, start and
 * end times shifted by the UTC offset, and a duration from the data length, the rate and the bytes
 * per I/Q pair. They also include a data start found from the first zero word after the text. The
 * WAV reader must refuse files whose data chunk ID is missing.
 */
#include "RecordingFixtures.h"

#include <gtest/gtest.h>

namespace {

// The UTCSeconds value that Attributes writes by default.
constexpr uint64_t kT = 1709294400;

RecordingSettings Settings(int64_t utcOffset, int64_t dataOffset = 0)
{
    RecordingSettings s;
    s.prefsUtcOffset = utcOffset;
    s.prefsDataOffset = dataOffset;
    return s;
}

QString Attributes(const QString& bits = "16", const QString& rate = "2000000", const QString& utc = "1709294400")
{
    // The centre frequency carries a fraction so the tests can see it is kept.
    return QString("<Definition BitsPerSample=\"%1\" BytesPerSecond=\"8000000\" RadioCenterFreq=\"1000000.5\" "
                   "SampleRate=\"%2\" UTCSeconds=\"%3\" />").arg(bits, rate, utc);
}

// Text padded with blanks to `chars` characters, so its end (and the first zero word) is known.
QString Padded(const QString& text, int chars) { return text.leftJustified(chars, u' '); }

// ---- WAV ---------------------------------------------------------------------------------

TEST(SdrConsoleWavReader, ReadsTheKeysBehindTheSkippedQuote)
{
    FixtureDir dir;
    // 400 characters from 46 end at 846, where the first zero word lies.
    const HeaderBytes h = SdrConsoleWavHeader(Padded(Attributes(), 400), 1500, 8000000);
    // A UTC offset of -2 hours and a data offset of 3.
    const OpenedRecording o = OpenRecording(dir.Write("c.wav", h.bytes), Settings(-2, 3));
    EXPECT_EQ(o.rec.readerName, "OpenSdrRadioFile");
    EXPECT_TRUE(o.messages.isEmpty());
    EXPECT_EQ(o.rec.bits_per_sample, 16);
    EXPECT_EQ(o.rec.avg_bytes_per_sec, 8000000u);
    EXPECT_EQ(o.rec.CenterFreq, 1000000.5);
    EXPECT_EQ(o.rec.samples_per_sec, 2000000);
    EXPECT_EQ(o.rec.Bandwidth, 1600000);
    EXPECT_EQ(o.rec.data_len, 8000000u);
    EXPECT_EQ(o.rec.filelength, 0u);
    EXPECT_EQ(o.rec.startTimestamp, kT - 7200);
    EXPECT_EQ(o.rec.numberSeconds, 1); // 8000000 / 2000000 / 4 bytes per pair
    EXPECT_EQ(o.rec.endTimestamp, kT - 7200 + 1);
    EXPECT_EQ(o.rec.dt1->UnixSeconds(), int64_t(kT) - 7200);
    // The data start is the zero word at 846 plus 78, plus the data offset of 3.
    EXPECT_EQ(o.rec.dataStartPositon, 846u + 78 + 3);
    EXPECT_EQ(o.rec.ReadStream->Position(), 846u + 78 + 3);
}

TEST(SdrConsoleWavReader, KeyRules)
{
    // With auxi 1414 the value is read straight after the equals sign, so a quote reads as 0; with
    // 1415 one character is skipped, so 12345 reads as 2345 and x16 as 16. Lower-case keys are not
    // found, and the first name ending in the key wins.
    struct Case { const char* what; QString text; uint32_t auxi; double rate; int64_t bits; } cases[] = {
        {"1414 skips nothing: a quote reads as 0", Attributes(), 1414, 0, 0},
        {"1415 skips one: 12345 reads 2345", "SampleRate=12345 BitsPerSample=x16", 1415, 2345, 16},
        {"1414: straight after the sign", "SampleRate=12345 BitsPerSample=16", 1414, 12345, 16},
        {"letter case counts", Attributes().toLower(), 1500, 0, 0},
        {"a longer name ending in the key comes first", "XSampleRate=\"5\" " + Attributes(), 1500, 5, 16},
    };
    FixtureDir dir;
    for (const auto& c : cases) {
        const OpenedRecording o = OpenRecording(dir.Write("k.wav", SdrConsoleWavHeader(c.text, c.auxi, 1000).bytes));
        EXPECT_EQ(o.rec.samples_per_sec, c.rate) << c.what;
        EXPECT_EQ(o.rec.bits_per_sample, c.bits) << c.what;
        if (c.rate == 0) {
            EXPECT_EQ(o.rec.numberSeconds, 0) << c.what; // no rate: no duration rather than a division by 0
        }
    }
}

TEST(SdrConsoleWavReader, DurationByPairSizeAndDataStartByTextEnd)
{
    FixtureDir dir;
    // The data length 24999 divided by the rate 1000 gives 24 whole seconds, then divided by the
    // pair size of 8, 6, 4 and, for 8 bits, 1, it gives 3, 4, 6 and 24.
    struct Case { const char* bits; int64_t seconds; } cases[] = {{"32", 3}, {"24", 4}, {"16", 6}, {"8", 24}};
    for (const auto& c : cases) {
        const HeaderBytes h = SdrConsoleWavHeader(Attributes(c.bits, "1000"), 1500, 24999);
        EXPECT_EQ(OpenRecording(dir.Write("n.wav", h.bytes)).rec.numberSeconds, c.seconds) << c.bits;
    }
    // No zero word from 576 to the end of the block: the data start is 1044 + 78.
    // (65537 keeps both words of the data length non-zero.)
    const HeaderBytes full = SdrConsoleWavHeader(Padded(Attributes(), 1473), 2946, 65537);
    EXPECT_EQ(OpenRecording(dir.Write("z.wav", full.bytes), Settings(0, 5)).rec.dataStartPositon, 1122u + 5);
    // A zero word at 576 itself.
    const HeaderBytes at576 = SdrConsoleWavHeader(Attributes(), 1500, 0);
    EXPECT_EQ(OpenRecording(dir.Write("z.wav", at576.bytes)).rec.dataStartPositon, 654u);
}

TEST(SdrConsoleWavReader, DataChunkMissingOrBeyondTheBlock)
{
    FixtureDir dir;
    RecordingSettings s;
    s.prefsBandwidthPercent = 50;
    // Three ways to lose the data ID: LIST written over it, an auxi of 2950 that puts it at 2996,
    // and an auxi of 100000 that puts it far past the first 3000 bytes.
    const QByteArray cases[] = {
        SdrConsoleWavHeader(Attributes(), 1500, 0).Id(1546, "LIST").bytes,
        SdrConsoleWavHeader(Attributes(), 2950, 0).bytes, // "data" at 2996, its length past 3000
        SdrConsoleWavHeader(Attributes(), 100000, 0).bytes,
    };
    for (const QByteArray& bytes : cases) {
        const OpenedRecording o = OpenRecording(dir.Write("m.wav", bytes), s);
        EXPECT_EQ(o.rec.readerName, "") << "refused, so no reader took it";
        EXPECT_EQ(o.messages, QStringList{"Bad data chunk ID"});
        EXPECT_EQ(o.rec.samples_per_sec, 0);
        EXPECT_EQ(o.rec.Bandwidth, 0);
        // A refused file still leaves the stream at 3000, with rate and bandwidth at 0 even though
        // 50 percent is set.
        EXPECT_EQ(o.rec.ReadStream->Position(), 3000u);
    }
}

// ---- RF64 --------------------------------------------------------------------------------

TEST(SdrConsoleRf64Reader, WorkedExample)
{
    FixtureDir dir;
    // Unlike the WAV reader, the RF64 reader also finds lower-case keys.
    for (const QString& text : {Attributes(), Attributes().toLower()}) {
        // The 6000-byte header is extended with zeros to 8003000 bytes, and the expected data
        // length is 8000000.
        const OpenedRecording o = OpenRecording(dir.Write("r.wav", SdrConsoleRf64Header(text).bytes, 8003000));
        EXPECT_EQ(o.rec.readerName, "OpenSdrRadio64File");
        EXPECT_TRUE(o.messages.isEmpty());
        EXPECT_EQ(o.rec.bits_per_sample, 16);
        EXPECT_EQ(o.rec.avg_bytes_per_sec, 8000000u);
        EXPECT_EQ(o.rec.CenterFreq, 1000000.5);
        EXPECT_EQ(o.rec.samples_per_sec, 2000000);
        EXPECT_EQ(o.rec.Bandwidth, 1600000);
        EXPECT_EQ(o.rec.startTimestamp, kT);
        EXPECT_EQ(o.rec.data_len, 8000000u);
        EXPECT_EQ(o.rec.filelength, 0u);
        EXPECT_EQ(o.rec.numberSeconds, 1);
        EXPECT_EQ(o.rec.endTimestamp, kT + 1);
        EXPECT_EQ(o.rec.dataStartPositon, 610u); // first zero word at 576
    }
}

TEST(SdrConsoleRf64Reader, TimesWidthsAndTextEnd)
{
    FixtureDir dir;
    auto open = [&](const HeaderBytes& h, RecordingSettings s = {}) {
        return OpenRecording(dir.Write("r.wav", h.bytes, 8003000), s);
    };
    // An offset of -5 hours moves the start back by 18000 seconds.
    EXPECT_EQ(open(SdrConsoleRf64Header(Attributes()), Settings(-5)).rec.startTimestamp, kT - 18000);
    // The fraction goes before the offset is added.
    EXPECT_EQ(open(SdrConsoleRf64Header(Attributes("16", "2000000", "1709294400.9")), Settings(-1)).rec.startTimestamp, kT - 3600);
    // No usable start and a negative offset: 0, not a wrapped count.
    EXPECT_EQ(open(SdrConsoleRf64Header(Attributes("16", "2000000", "x")), Settings(-1)).rec.startTimestamp, 0u);
    // 8000000 / 2000000 is 4 whole seconds; divided by 6 for 24 bits it gives 0, and by 1 for 8
    // bits it stays 4.
    EXPECT_EQ(open(SdrConsoleRf64Header(Attributes("24"))).rec.numberSeconds, 0); // 4 / 6
    EXPECT_EQ(open(SdrConsoleRf64Header(Attributes("8"))).rec.numberSeconds, 4);
    const OpenedRecording noRate = open(SdrConsoleRf64Header(Attributes("16", "none")));
    EXPECT_EQ(noRate.rec.samples_per_sec, 0);
    EXPECT_EQ(noRate.rec.numberSeconds, 0);
    // Without a rate the duration is 0 and the end equals the start, compared in its low 32 bits.
    EXPECT_EQ(noRate.rec.endTimestamp, uint32_t(kT));
    // The end keeps its low 32 bits.
    EXPECT_EQ(open(SdrConsoleRf64Header(Attributes("16", "2000000", "4294967295"))).rec.endTimestamp, 0u);

    // Text running past 5076 has no zero word in the searched range.
    const QString longText = Padded(Attributes(), 2600);
    // 2600 characters from 100 end at 5300, past 5076, so the reader falls back to 1078, plus the
    // data offset of 2.
    EXPECT_EQ(open(SdrConsoleRf64Header(longText, 100), Settings(0, 2)).rec.ReadStream->Position(), 1078u + 2);
    // The text ending at 1200 puts the zero word there.
    EXPECT_EQ(open(SdrConsoleRf64Header(Padded(Attributes(), 550), 100)).rec.dataStartPositon, 1200u + 34);
}

} // namespace
