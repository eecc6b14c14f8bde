// The readers that take a recording's date, time and frequency from its file name: each case
// writes a small recording (a header of 3000 bytes, sparse beyond it) and checks every field,
// once through the reader itself and once through OpenFile's routing.
#include "recording/NameFields.h"
#include "recording/RecordingFileClass.h"
#include "RecordingFixtures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// This is the block OpenFile reads before it calls a reader. Prepared reads the same amount, so a
// reader that refuses a name leaves the stream at 3000.
constexpr uint64_t kHeaderSize = 3000;

// Gives the expected Unix seconds for a UTC date and time, built with Qt rather than the readers'
// own helpers.
uint64_t Utc(int y, int mo, int d, int h, int mi, int s)
{
    return uint64_t(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch());
}

// A canonical 44-byte WAV header.
HeaderBytes Wav(uint32_t riffSize, uint32_t rate, uint32_t byteRate, uint16_t bits, uint32_t dataSize)
{
    // With a 16-byte format chunk, the data chunk id sits at 36 and its length at 40, so the
    // samples start at 44.
    HeaderBytes h = RiffHeader(16, rate, byteRate, bits, riffSize);
    h.Id(36, "data").U32(40, dataSize);
    return h;
}

// SDR# writes its data length at 42, behind an 18-byte format chunk.
HeaderBytes SdrSharpWav(uint32_t riffSize, uint32_t rate, uint32_t byteRate, uint16_t bits, uint32_t dataSize)
{
    // The samples then begin at 46, the position the SdrSharp cases expect.
    HeaderBytes h = RiffHeader(18, rate, byteRate, bits, riffSize);
    h.Id(38, "data").U32(42, dataSize);
    return h;
}

// SDRconnect: RIFF + "JUNK" or RF64 + "ds64", then "fmt " at 48 and "data" at 72.
HeaderBytes SDRconnectHeader(bool large, uint32_t rate, int16_t bits, uint64_t dataSize)
{
    HeaderBytes h;
    // The JUNK or ds64 chunk is 28 bytes long, so the format chunk starts at 48.
    h.Id(0, large ? "RF64" : "RIFF").Id(8, large ? "WAVEds64" : "WAVEJUNK").U32(16, 28);
    // Format 1 with 2 channels. The rate sits at 60 and the bits per sample at 70, and the samples
    // begin at 80, behind the data chunk's id and length.
    h.Id(48, "fmt ").U32(52, 16).U16(56, 1).U16(58, 2).U32(60, rate).U16(70, uint16_t(bits)).Id(72, "data");
    if (large)
        h.U32(28, uint32_t(dataSize)).U32(32, uint32_t(dataSize >> 32)).U32(76, 0xFFFFFFFF);
    else
        h.U32(76, uint32_t(dataSize));
    return h;
}

enum class Reader { SdrSharp, SdrSharpBaseband, Gqrx, KiwiSDR, Sdrpp, SDRconnect };

// Calls one reader directly, skipping OpenFile's choice of reader by name and header.
void CallReader(RecordingFileClass& rec, Reader reader, const MemoryBlock& header, const QString& name,
                const QString& path)
{
    switch (reader) {
    case Reader::SdrSharp: return rec.OpenSdrSharpFile(header, name);
    case Reader::SdrSharpBaseband: return rec.OpenSdrSharpBasebandRecorderFile(header, name, path);
    case Reader::Gqrx: return rec.OpenGqrxFile(header, name);
    case Reader::KiwiSDR: return rec.OpenKiwiSDRFile(header, name);
    case Reader::Sdrpp: return rec.OpenSdrppFile(header, name);
    case Reader::SDRconnect: return rec.OpenSDRconnectFile(header, name, path);
    }
}

// Gives the readerName each reader records. The final return is reached only for a value outside
// the enum.
const char* MethodName(Reader reader)
{
    switch (reader) {
    case Reader::SdrSharp: return "OpenSdrSharpFile";
    case Reader::SdrSharpBaseband: return "OpenSdrSharpBasebandRecorderFile";
    case Reader::Gqrx: return "OpenGqrxFile";
    case Reader::KiwiSDR: return "OpenKiwiSDRFile";
    case Reader::Sdrpp: return "OpenSdrppFile";
    case Reader::SDRconnect: return "OpenSDRconnectFile";
    }
    return "";
}

// These are the fields Check compares. dataStart defaults to 0 because, in these cases, only the
// SDRconnect reader sets dataStartPositon.
struct Want {
    double rate;
    uint64_t byteRate;
    int64_t bits;
    uint64_t dataLen;
    uint64_t fileLength;
    double freq;
    int64_t bandwidth;
    int64_t seconds;
    uint64_t start;
    uint64_t position;
    uint64_t dataStart = 0;
};

struct Case {
    const char* label;
    Reader reader;
    QString name;
    HeaderBytes header;
    uint64_t fileSize;
    RecordingSettings settings;
    Want want;
};

class NameReaders : public ::testing::Test {
protected:
    FixtureDir dir_;

    // Writes the header and extends the file to size bytes, so lengths far beyond the header need
    // no real data.
    QString Write(const QString& name, const HeaderBytes& header, uint64_t size)
    {
        return dir_.Write(name, header.bytes, qint64(size));
    }

    // The record as OpenFile hands it to a reader: stream open behind the header block.
    static std::unique_ptr<RecordingFileClass> Prepared(const QString& path, const RecordingSettings& s)
    {
        auto rec = std::make_unique<RecordingFileClass>();
        rec->settings = s;
        rec->theFIle = path;
        rec->numIqChannels = 1;
        rec->ReadStream = BinaryStream::Open(path);
        // Leaves the stream at 3000, as OpenFile does before a reader runs.
        rec->ReadStream->Read(kHeaderSize);
        return rec;
    }

    static std::unique_ptr<RecordingFileClass> Opened(const QString& path, const RecordingSettings& s)
    {
        auto rec = std::make_unique<RecordingFileClass>();
        rec->settings = s;
        EXPECT_EQ(OpenInto(*rec, path), QStringList()); // these readers never ask for a message
        return rec;
    }

    // Compares every field a name reader sets. endTimestamp is compared through uint32_t, so start
    // plus seconds keeps only its low 32 bits, and dt2 less dt1 must equal the duration.
    static void Check(const RecordingFileClass& rec, Reader reader, const Want& w)
    {
        EXPECT_EQ(rec.readerName, MethodName(reader));
        EXPECT_EQ(rec.samples_per_sec, w.rate);
        EXPECT_EQ(rec.avg_bytes_per_sec, w.byteRate);
        EXPECT_EQ(rec.bits_per_sample, w.bits);
        EXPECT_EQ(rec.data_len, w.dataLen);
        EXPECT_EQ(rec.filelength, w.fileLength);
        EXPECT_EQ(rec.CenterFreq, w.freq);
        EXPECT_EQ(rec.Bandwidth, w.bandwidth);
        EXPECT_EQ(rec.numberSeconds, w.seconds);
        EXPECT_EQ(rec.startTimestamp, w.start);
        EXPECT_EQ(rec.endTimestamp, uint32_t(w.start + uint64_t(w.seconds)));
        ASSERT_TRUE(rec.dt1 && rec.dt2);
        EXPECT_EQ(rec.dt2->TotalSeconds() - rec.dt1->TotalSeconds(), w.seconds);
        EXPECT_EQ(rec.ReadStream->Position(), w.position);
        EXPECT_EQ(rec.dataStartPositon, w.dataStart);
        EXPECT_EQ(rec.numIqChannels, 1);
    }

    // Runs each case twice on fresh records: once with the reader called directly on a Prepared
    // record, and once through OpenFile. It then removes the file so a later case can reuse the
    // name.
    void RunBothWays(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            const QString path = Write(c.name, c.header, c.fileSize);
            {
                SCOPED_TRACE("reader called directly");
                auto rec = Prepared(path, c.settings);
                CallReader(*rec, c.reader, MemoryBlock(c.header.bytes), c.name, path);
                Check(*rec, c.reader, c.want);
            }
            {
                SCOPED_TRACE("through OpenFile");
                Check(*Opened(path, c.settings), c.reader, c.want);
            }
            QFile::remove(path);
        }
    }
};

// Builds settings with only the UTC offset in hours and the data offset in bytes set.
RecordingSettings Offsets(int64_t utcHours, int64_t dataBytes)
{
    RecordingSettings s;
    s.prefsUtcOffset = utcHours;
    s.prefsDataOffset = dataBytes;
    return s;
}

TEST_F(NameReaders, SdrSharpTakesDateTimeAndFrequencyFromFixedPlacesAndIgnoresTheUtcOffset)
{
    const QString name = "SDRSharp_20240125_213000Z_1000000Hz_IQ.wav";
    const HeaderBytes h = SdrSharpWav(600000038, 250000, 1000000, 16, 600000000);
    const uint64_t start = Utc(2024, 1, 25, 21, 30, 0);
    // The lengths come from the header, not from the 3000-byte file. 600000000 data bytes at
    // 1000000 bytes per second give 600 seconds, the bandwidth is the whole rate of 250000, and
    // the stream stands at 46.
    const Want example{250000, 1000000, 16, 600000000, 600000038, 1000000, 250000, 600, start, 46};
    Want offset = example;
    // A data offset of 3 moves the stream from 46 to 49, while the UTC offset of 5 leaves the
    // start unchanged.
    offset.position = 49;
    // The 35-character name is the shortest one accepted: the prefix and underscore take 9
    // characters, the date and underscore 9, the time with 'Z_' 8, and 'Hz_IQ.wav' 9. The prefix
    // also matches in lower case.
    RunBothWays({
        {"worked example", Reader::SdrSharp, name, h, kHeaderSize, {}, example},
        {"UTC offset ignored, data offset added", Reader::SdrSharp, name, h, kHeaderSize, Offsets(5, 3), offset},
        {"not RIFF: read the same", Reader::SdrSharp, name, HeaderBytes(h).Id(0, "XXXX"), kHeaderSize, {}, example},
        {"zero sizes", Reader::SdrSharp, name, SdrSharpWav(0, 250000, 1000000, 16, 0), kHeaderSize, {},
         {250000, 1000000, 16, 0, 0, 1000000, 250000, 0, start, 46}},
        {"zero byte rate gives no length rather than a division by zero", Reader::SdrSharp, name,
         SdrSharpWav(600000038, 250000, 0, 16, 600000000), kHeaderSize, {},
         {250000, 0, 16, 600000000, 600000038, 1000000, 250000, 0, start, 46}},
        {"35 characters: empty frequency", Reader::SdrSharp, "sdrsharp_20240125_213000Z_Hz_IQ.wav", h, kHeaderSize,
         {}, {250000, 1000000, 16, 600000000, 600000038, 0, 250000, 600, start, 46}},
        {"before 1970 counts as 0", Reader::SdrSharp, "SDRSharp_19691231_235959Z_1000000Hz_IQ.wav",
         SdrSharpWav(0, 250000, 1000000, 16, 0), kHeaderSize, {},
         {250000, 1000000, 16, 0, 0, 1000000, 250000, 0, 0, 46}},
    });
}

TEST_F(NameReaders, GqrxReadsTheNameAndTakesSamplesFromTheFirstByte)
{
    const QString name = "gqrx_20210128_123456_1000000_2000000_fc.raw";
    // Ten seconds of data: 8 bytes per sample, with bits per sample 32, at 2000000 samples per
    // second.
    const uint64_t tenSeconds = 10ull * 8 * 2000000;
    const uint64_t start = Utc(2021, 1, 28, 12, 34, 56);
    const Want example{2000000, 16000000, 32, tenSeconds, tenSeconds, 1000000, 2000000, 10, start, 0};
    Want offsets = example;
    // Here a UTC offset of +2 hours adds 7200 s to the start, and a data offset of 2 moves the
    // stream from the file's first byte to 2.
    offsets.start += 7200;
    offsets.position = 2;
    Want ragged = example;
    // Seven stray bytes raise both lengths but still give 10 whole seconds.
    ragged.dataLen = ragged.fileLength = tenSeconds + 7;
    // At a rate of 2000, 3000 bytes at 16000 bytes per second give 0 whole seconds.
    const uint64_t small = 3000;
    // The header block plays no part, even when it looks like a WAV header.
    const HeaderBytes wavLike = Wav(0, 48000, 192000, 16, 0);
    const HeaderBytes none;
    // In the fractional-rate case the byte rate is 2000000.5 × 8 = 16000004, so 160000000 bytes
    // give 9 whole seconds, while the bandwidth keeps the integer part, 2000000.
    RunBothWays({
        {"worked example", Reader::Gqrx, name, wavLike, tenSeconds, {}, example},
        {"UTC and data offsets", Reader::Gqrx, name, none, tenSeconds, Offsets(2, 2), offsets},
        {"length not a multiple of the byte rate", Reader::Gqrx, name, none, tenSeconds + 7, {}, ragged},
        {"capitals in the prefix", Reader::Gqrx, "GQRX_20210128_123456_1000000_2000000_fc.raw", none, tenSeconds, {},
         example},
        {"seven-character date: the day is its seventh character", Reader::Gqrx,
         "gqrx_2021012_123456_1000000_2000_fc.raw", none, small, {},
         {2000, 16000, 32, small, small, 1000000, 2000, 0, Utc(2021, 1, 2, 12, 34, 56), 0}},
        {"rate with a fraction", Reader::Gqrx, "gqrx_20210128_123456_1000000_2000000.5_fc.raw", none, tenSeconds, {},
         {2000000.5, 16000004, 32, tenSeconds, tenSeconds, 1000000, 2000000, 9, start, 0}},
        {"no rate gives no length rather than a division by zero", Reader::Gqrx,
         "gqrx_20210128_123456_1000000_x_fc.raw", none, small, {},
         {0, 0, 32, small, small, 1000000, 0, 0, start, 0}},
        {"a signed hour is no time of day", Reader::Gqrx, "gqrx_20210128_-13456_1000000_2000000_fc.raw", none,
         tenSeconds, {}, {2000000, 16000000, 32, tenSeconds, tenSeconds, 1000000, 2000000, 10, 0, 0}},
    });
}

TEST_F(NameReaders, GqrxSamplesAreReadFromTheStartOfTheFile)
{
    HeaderBytes samples;
    // U32 stores little-endian, so the file's first eight bytes are 44 33 22 11 88 77 66 55.
    samples.U32(0, 0x11223344).U32(4, 0x55667788);
    const QString path = Write("gqrx_20210128_123456_1000000_2000000_fc.raw", samples, kHeaderSize);
    auto rec = Opened(path, {});
    // Reading them straight back shows the stream stands at the file's first byte, with no header
    // skipped.
    EXPECT_EQ(rec->ReturnBytes(8), QByteArray::fromHex("4433221188776655"));
}

TEST_F(NameReaders, KiwiSdrTakesUtcFromTheNameAndKilohertz)
{
    const QString name = "myrx_2024-03-05T21_07_30_1440_iq.wav";
    const HeaderBytes h = Wav(1000000, 12000, 48000, 16, 999964);
    const uint64_t start = Utc(2024, 3, 5, 21, 7, 30);
    // The 1440 in the name is kHz, giving 1440000 Hz. 999964 data bytes at 48000 bytes per second
    // give 20 whole seconds, and the samples start at 44.
    const Want example{12000, 48000, 16, 999964, 1000000, 1440000, 12000, 20, start, 44};
    Want offsets = example;
    // A data offset of 8 moves the stream from 44 to 52, and the UTC offset of -5 does not touch
    // the start.
    offsets.position = 52;
    // With every header word at 0xFFFFFFFF, the values are read unsigned. A rate of 4294967295
    // with that many data bytes at the same byte rate gives 1 second, whatever the ids at 8 and 36
    // say. The fractional second 59.9 becomes 59, and 0.5 kHz becomes 500 Hz.
    RunBothWays({
        {"worked example", Reader::KiwiSDR, name, h, kHeaderSize, {}, example},
        {"UTC offset ignored, data offset added", Reader::KiwiSDR, name, h, kHeaderSize, Offsets(-5, 8), offsets},
        {"ending in capitals", Reader::KiwiSDR, "myrx_2024-03-05T21_07_30_1440_IQ.WAV", h, kHeaderSize, {}, example},
        {"second T, fractional second and kHz", Reader::KiwiSDR, "myrx_2024-03-05T21T_07_59.9_0.5_iq.wav", h,
         kHeaderSize, {}, {12000, 48000, 16, 999964, 1000000, 500, 12000, 20, Utc(2024, 3, 5, 21, 7, 59), 44}},
        {"unsigned header values", Reader::KiwiSDR, name,
         Wav(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 16, 0xFFFFFFFF).Id(8, "WAVEjunk").Id(36, "LIST"), kHeaderSize, {},
         {4294967295.0, 0xFFFFFFFF, 16, 0xFFFFFFFF, 0xFFFFFFFF, 1440000, 4294967295, 1, start, 44}},
        {"zero byte rate gives no length rather than a division by zero", Reader::KiwiSDR, name,
         Wav(1000000, 12000, 0, 16, 999964), kHeaderSize, {},
         {12000, 0, 16, 999964, 1000000, 1440000, 12000, 0, start, 44}},
    });
}

TEST_F(NameReaders, SdrppTakesEverythingButTheRateFromTheName)
{
    const QString name = "baseband_1000000Hz_13-45-30_05-06-2023.wav";
    // The size is 44 header bytes plus 60 seconds of 48000 samples at 4 bytes each.
    const uint64_t size = 44 + 60ull * 48000 * 4;
    // Bits per sample 32 in the header: SDR++ baseband files are always 16-bit.
    const HeaderBytes h = Wav(uint32_t(size - 8), 48000, 384000, 32, uint32_t(size - 44));
    const uint64_t start = Utc(2023, 6, 5, 13, 45, 30);
    // Both lengths are the whole file, 11520044 bytes. The byte rate is 48000 × 4 = 192000 despite
    // the header's 384000 and 32 bits, so the duration is 60 seconds with 44 bytes over.
    const Want example{48000, 192000, 16, size, size, 1000000, 48000, 60, start, 44};
    Want offsets = example;
    // Here a UTC offset of -5 hours does move the start, by 18000 s.
    offsets.start -= 5 * 3600;
    offsets.position = 52;
    // In the unpadded-time case the expected start is 09:05:09 rather than 09:45:09. The date is
    // read day first, and the 7200 is kept as it stands although the name says kHz.
    RunBothWays({
        {"worked example", Reader::Sdrpp, name, h, size, {}, example},
        {"UTC and data offsets", Reader::Sdrpp, name, h, size, Offsets(-5, 8), offsets},
        {"capitals in the prefix", Reader::Sdrpp, "BASEBAND_1000000Hz_13-45-30_05-06-2023.wav", h, size, {}, example},
        {"separators not tested, unpadded time, unit not read", Reader::Sdrpp,
         "baseband_7200kHz_9-45-09_05.06.2023.raw", h, size, {},
         {48000, 192000, 16, size, size, 7200, 48000, 60, Utc(2023, 6, 5, 9, 5, 9), 44}},
        {"no rate gives no length rather than a division by zero", Reader::Sdrpp, name, Wav(0, 0, 0, 16, 0),
         kHeaderSize, {}, {0, 0, 16, kHeaderSize, kHeaderSize, 1000000, 0, 0, start, 44}},
    });
}

TEST_F(NameReaders, SDRconnectReadsBothLayoutsAndKeepsUtc)
{
    const QString name = "SDRconnect_IQ_20240115_203000_1000000.wav";
    const uint64_t start = Utc(2024, 1, 15, 20, 30, 0);
    const uint64_t size = kHeaderSize + 100; // longer than the header says is fine
    // Every SDRconnect result shares the same values: file length 3100, the name's frequency and
    // start, a bandwidth equal to the rate, and a stream and data start of 80.
    const auto want = [&](double rate, uint64_t byteRate, int64_t bits, uint64_t dataLen, int64_t seconds) {
        return Want{rate, byteRate, bits, dataLen, size, 1000000, int64_t(rate), seconds, start, 80, 80};
    };
    const uint64_t sixGB = 6000000000ull;
    // 6000000000 bytes at 8000000 bytes per second give 750 seconds. The data offset of 4 moves
    // both the stream and dataStartPositon to 84.
    Want largeOffset = want(2000000, 8000000, 16, sixGB, 750);
    largeOffset.position = largeOffset.dataStart = 84;
    HeaderBytes lowerCase = SDRconnectHeader(false, 2000000, 16, 80000000);
    lowerCase.Id(0, "riff").Id(8, "wavejunk").Id(48, "FMT ").Id(72, "Data");
    // Byte rate is rate × 2 channels × bits/8: for 24 bits, 1000000 × 2 × 3 = 6000000. Eight or
    // negative bits give 0 and no duration. 0xFFFFFFFF bytes at 4000000 per second give 1073
    // seconds. UTC offsets of -5 and 3 leave the start unchanged. When no layout fits, the header
    // fields stay 0, but the name's frequency and start are still set.
    RunBothWays({
        {"small layout", Reader::SDRconnect, name, SDRconnectHeader(false, 2000000, 16, 80000000), size,
         Offsets(-5, 0), want(2000000, 8000000, 16, 80000000, 10)},
        {"one byte short of ten seconds", Reader::SDRconnect, name, SDRconnectHeader(false, 2000000, 16, 79999999),
         size, Offsets(3, 0), want(2000000, 8000000, 16, 79999999, 9)},
        {"24 bits", Reader::SDRconnect, name, SDRconnectHeader(false, 1000000, 24, 60000000), size, {},
         want(1000000, 6000000, 24, 60000000, 10)},
        {"32 bits", Reader::SDRconnect, name, SDRconnectHeader(false, 1000000, 32, 80000000), size, {},
         want(1000000, 8000000, 32, 80000000, 10)},
        {"8 bits: no byte rate, no length", Reader::SDRconnect, name, SDRconnectHeader(false, 1000000, 8, 80000000),
         size, {}, want(1000000, 0, 8, 80000000, 0)},
        {"negative bits", Reader::SDRconnect, name, SDRconnectHeader(false, 1000000, -16, 80000000), size, {},
         want(1000000, 0, -16, 80000000, 0)},
        {"small layout's largest size", Reader::SDRconnect, name, SDRconnectHeader(false, 1000000, 16, 0xFFFFFFFF),
         size, {}, want(1000000, 4000000, 16, 0xFFFFFFFF, 1073)},
        {"large layout above 4 GiB, data offset", Reader::SDRconnect, name, SDRconnectHeader(true, 2000000, 16, sixGB),
         size, Offsets(0, 4), largeOffset},
        {"identifiers in any case", Reader::SDRconnect, "sdrconnect_iq_20240115_203000_1000000.wav", lowerCase, size,
         {}, want(2000000, 8000000, 16, 80000000, 10)},
        {"plain WAV fits neither layout", Reader::SDRconnect, name, Wav(1000, 48000, 192000, 16, 900), size, {},
         want(0, 0, 0, 0, 0)},
        {"format chunk of 18 bytes fits neither", Reader::SDRconnect, name,
         SDRconnectHeader(false, 2000000, 16, 80000000).Id(72, "xxxx").Id(74, "data"), size, {},
         want(0, 0, 0, 0, 0)},
        {"four-digit time, frequency with letters first", Reader::SDRconnect, "SDRconnect_IQ_20240115_2030_kHz.wav",
         SDRconnectHeader(false, 2000000, 16, 80000000), size, {},
         {2000000, 8000000, 16, 80000000, size, 0, 2000000, 10, start, 80, 80}},
    });
}

// One record opens a whole batch: an 8-bit file must not inherit the byte rate of the file before.
TEST_F(NameReaders, SDRconnectKeepsNoByteRateFromAnEarlierRecording)
{
    // One record opens two files in turn. The second, 8-bit header must leave a byte rate of 0
    // rather than keep 8000000 from the first.
    RecordingFileClass rec;
    OpenInto(rec, Write("SDRconnect_IQ_20240115_203000_1000000.wav", SDRconnectHeader(false, 2000000, 16, 80000000),
                        kHeaderSize));
    ASSERT_EQ(rec.avg_bytes_per_sec, 8000000u);
    OpenInto(rec, Write("SDRconnect_IQ_20240115_203100_1000000.wav", SDRconnectHeader(false, 2000000, 8, 80000000),
                        kHeaderSize));
    EXPECT_EQ(rec.avg_bytes_per_sec, 0u);
    EXPECT_EQ(rec.numberSeconds, 0);
}

TEST_F(NameReaders, SdrSharpBasebandDatesByTheFileAndTimesByTheName)
{
    const QString name = "09-30-00_1000000Hz.wav";
    const uint64_t samples = 10ull * 1000000;
    const uint64_t size = 44 + samples;
    // The RIFF size, samples + 36, becomes filelength, while data_len below is the whole file
    // size.
    const HeaderBytes h = Wav(uint32_t(samples + 36), 250000, 1000000, 16, uint32_t(samples));
    const QString path = Write(name, h, size);
    // On a file system without creation dates the day comes from the last change.
    const QDateTime made(QDate(2021, 3, 4), QTime(9, 29, 58));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The modification time is 09:30:08. Less the 10-second length, this gives back the made
        // time, 09:29:58, whose date the fallback uses.
        ASSERT_TRUE(f.setFileTime(made.addSecs(10), QFileDevice::FileModificationTime));
    }
    const QFileInfo info(path);
    // Where the file system keeps a birth time, that is the moment this test created the file, and
    // its local date is the expected day.
    const QDate day = info.birthTime().isValid() ? info.birthTime().toLocalTime().date() : made.date();
    const uint64_t start = Utc(day.year(), day.month(), day.day(), 9, 30, 0);

    for (int64_t utc : {0, 5, -5}) {
        SCOPED_TRACE(utc);
        // The UTC offset is added to the start as utc × 3600, and the data offset of 32 moves the
        // stream from 44 to 76.
        const Want want{250000, 1000000, 16, size, samples + 36, 1000000, 250000, 10,
                        start + uint64_t(utc * 3600), 76};
        auto direct = Prepared(path, Offsets(utc, 32));
        direct->OpenSdrSharpBasebandRecorderFile(MemoryBlock(h.bytes), name, path);
        Check(*direct, Reader::SdrSharpBaseband, want);
        Check(*Opened(path, Offsets(utc, 32)), Reader::SdrSharpBaseband, want);
        // dt1 keeps the clock time from the name, whatever the UTC offset.
        EXPECT_EQ(direct->dt1->Hour(), 9);
        EXPECT_EQ(direct->dt1->Minute(), 30);
    }
}

TEST_F(NameReaders, SdrSharpBasebandNamesAtTheirShortest)
{
    const HeaderBytes h = Wav(36, 250000, 1000000, 16, 0);
    const struct {
        const char* name;
        double freq;
        int hour;
    } cases[] = {
        {"09-30-00_Hz.wav", 0, 9},       // nothing between the time and "Hz.wav"
        {"ab-cd-ef_1000Hz.wav", 1000, 0}, // letters for the time: midnight
    };
    // Both names are accepted, and the stream stays at 44, the plain WAV data start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rec = Opened(Write(c.name, h, kHeaderSize), {});
        EXPECT_EQ(rec->readerName, "OpenSdrSharpBasebandRecorderFile");
        EXPECT_EQ(rec->CenterFreq, c.freq);
        ASSERT_TRUE(rec->dt1);
        EXPECT_EQ(rec->dt1->Hour(), c.hour);
        EXPECT_EQ(rec->ReadStream->Position(), 44u);
    }
}

// RecordingCreationTime uses the birth time when it is valid. Otherwise it takes the modification
// time less the recording's length in seconds.
TEST(RecordingCreationTime, FallsBackToTheLastChangeLessTheLength)
{
    const QDateTime created(QDate(2021, 3, 1), QTime(23, 59, 59));
    const QDateTime modified = created.addSecs(600);
    EXPECT_EQ(RecordingCreationTime(QDateTime(), modified, 600), created);
    // 00:09:59 on 2 March, less 600 s, goes back across midnight to 1 March.
    EXPECT_EQ(RecordingCreationTime(QDateTime(), modified, 600).toLocalTime().date(), QDate(2021, 3, 1));
    EXPECT_EQ(RecordingCreationTime(created.addDays(-1), modified, 600), created.addDays(-1));
}

// Names that do not fit their layout leave the record exactly as OpenFile handed it over.
TEST_F(NameReaders, RefusedNamesSetNothing)
{
    // These names fail in different ways. 34 characters is one short of the shortest SdrSharp
    // name, and 0_1Hz.wav is shorter than the 15 characters of 09-30-00_Hz.wav. The others add,
    // drop or empty a field, break the KiwiSDR date or its capital T, or put XQ where IQ belongs.
    const struct {
        Reader reader;
        const char* name;
    } refused[] = {
        {Reader::SdrSharp, "SDRSharp_20240125_213000Z_z_IQ.wav"}, // 34 characters
        {Reader::SdrSharp, "SDRSharp_2024"},
        {Reader::SdrSharpBaseband, "0_1Hz.wav"},
        {Reader::Gqrx, "gqrx_20210128_123456_1000000_2000000_fc_1.raw"},
        {Reader::Gqrx, "gqrx_20210128_123456_1000000_2000000.raw"},
        {Reader::KiwiSDR, "my_rx_2024-03-05T21_07_30_1440_iq.wav"},
        {Reader::KiwiSDR, "myrx_2024-03-05t21_07_30_1440_iq.wav"},
        {Reader::KiwiSDR, "myrx_20240305T21_07_30_1440_iq.wav"},
        {Reader::Sdrpp, "baseband_1000000Hz_13-45-30.wav"},
        {Reader::Sdrpp, "baseband_1000000_Hz_13-45-30_05-06-2023.wav"},
        {Reader::SDRconnect, "SDRconnect_IQ_20240115_203000_1000000_x.wav"},
        {Reader::SDRconnect, "SDRconnect_IQ__20240115_203000_1000000.wav"},
        {Reader::SDRconnect, "SDRconnect_IQ_20240115_1000000.wav"},
        {Reader::SDRconnect, "SDRconnect_XQ_20240115_203000_1000000.wav"},
    };
    // Every refused name gets the same SDRconnect header, so only the name decides.
    const HeaderBytes h = SDRconnectHeader(false, 2000000, 16, 80000000);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.name, h, kHeaderSize);
        // Offsets of 3 hours and 5 bytes would show in the start or the position if a refusing
        // reader applied them.
        auto rec = Prepared(path, Offsets(3, 5));
        CallReader(*rec, c.reader, MemoryBlock(h.bytes), c.name, path);
        EXPECT_EQ(rec->readerName, "");
        EXPECT_EQ(rec->samples_per_sec, 0);
        EXPECT_EQ(rec->data_len, 0u);
        EXPECT_EQ(rec->CenterFreq, 0);
        EXPECT_EQ(rec->startTimestamp, 0u);
        EXPECT_FALSE(rec->dt1);
        EXPECT_EQ(rec->ReadStream->Position(), kHeaderSize);
        QFile::remove(path);
    }
}

TEST(NameFields, SplitAndCharacterRanges)
{
    // The split happens at every underscore, keeping empty fields, including those at both ends.
    EXPECT_EQ(SplitRecordingName("_a__b_"), QStringList({"", "a", "", "b", ""}));
    // NameChars takes a 1-based start and a count, clipped at the end of the text: from position 5
    // only 'ef' remains.
    EXPECT_EQ(NameChars("abcdef", 5, 4), "ef");
    EXPECT_EQ(NameChars("abcdef", 7, 2), "");
    EXPECT_EQ(NameChars("abcdef", 2, 0), "");
    EXPECT_EQ(NameChars("abcdef", 2, -3), ""); // never the rest of the text
}

} // namespace
