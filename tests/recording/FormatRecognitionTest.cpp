/*
 * Checks which reader OpenRecording picks for a file, judged by the readerName it sets and the
 * messages it reports. The helpers build minimal headers, partly through shared builders. The
 * routing table shows recognised file names deciding before any header, then header identifiers
 * choosing among the RIFF, RF64 and Linrad readers. Further tests cover the ELAD length cap, the
 * bandwidth percent step and a truncated RF64 file.
 */
#include "RecordingFixtures.h"

#include <gtest/gtest.h>

namespace {

HeaderBytes PlainWav() // 16-byte format chunk, data right behind it
{
    HeaderBytes h = RiffHeader(16, 48000, 192000, 16, 0);
    // The data chunk sits right after the 16-byte format chunk, at 36.
    h.Id(36, "data").U32(40, 2956);
    return h;
}

HeaderBytes SdrConsole(uint32_t auxiLength) { return SdrConsoleWavHeader("SampleRate=1000", auxiLength, 0); }

HeaderBytes AuxiAt36(uint32_t length)
{
    HeaderBytes h = RiffHeader(16, 48000, 192000, 16, 0);
    h.Id(36, "auxi").U32(40, length);
    return h;
}

HeaderBytes Rcvr(uint32_t length)
{
    HeaderBytes h = RiffHeader(16, 48000, 192000, 16, 0);
    // Only the identifier "data" is placed at 78; its length stays 0.
    h.Id(36, "rcvr").U32(40, length).Id(78, "data");
    return h;
}

HeaderBytes Elad(uint32_t auxiLength, uint32_t eladAt, uint32_t eladLength)
{
    HeaderBytes h = AuxiAt36(auxiLength);
    // Unlike the reader tests' builder, this one takes the elad position directly rather than
    // deriving it from the auxi length.
    h.Id(int(eladAt), "elad").U32(int(eladAt) + 4, eladLength);
    return h;
}

HeaderBytes Linrad(uint32_t channels, uint32_t width) { return LinradHeader(1.7e9, 1.0, channels, width, 96000); }

HeaderBytes Rf64() { return SdrConsoleRf64Header("SampleRate=\"1000\"", 100, 6000); }

struct RouteCase {
    const char* name;
    HeaderBytes header;
    const char* reader;
    QStringList messages;
};

// Names the name-described readers accept, so that the route is visible in readerName.
const char* kSDRconnect = "SDRconnect_IQ_20240101_120000_1000000.wav";
const char* kSdrpp = "baseband_1000000Hz_12-00-00_01-01-2024.wav";
const char* kGqrx = "gqrx_20240101_120000_1000000_2000000_fc.raw";
const char* kSdrSharp = "SDRSharp_20240101_120000Z_1000000Hz_IQ.wav";
const char* kKiwi = "station_2024-01-01T12_00_00Z_1000.00_iq.wav";
const char* kBaseband = "12-00-00_1000000Hz.wav";

TEST(OpenFile, RoutesByNameThenByHeader)
{
    // SdrConsole's auxi length decides the route: 1414 and 1500 go to the SdrRadio reader, 1413
    // and an auxi of 100 get no reader and no message, and 72 goes to RF Space. Linrad passes with
    // (2, 4) and (1, 2) but not (3, 4) or (2, 3). rcvr length 34 means Perseus, while 38 and 40
    // mean Studio1. The first ELAD case puts "data" at 1500 + 16 + 52 because its auxi is capped.
    const RouteCase cases[] = {
        // Names decide before any header, in table order.
        {kSDRconnect, SdrConsole(1414), "OpenSDRconnectFile", {}},
        {kSdrpp, Rf64(), "OpenSdrppFile", {}},
        {"baseband_1000000Hz_12-00-00_01-01-2024.ddc", PlainWav(), "OpenSdrppFile", {}},
        {"capture.DDC", Rf64(), "OpenWinRadio", {}},
        {"capture.ddc", Linrad(2, 4), "OpenWinRadio", {}},
        {kGqrx, PlainWav(), "OpenGqrxFile", {}},
        {"sdrsharp_20240101_120000Z_1000000Hz_IQ.wav", PlainWav(), "OpenSdrSharpFile", {}},
        {kSdrSharp, Rf64(), "OpenSdrSharpFile", {}},
        {"station_2024-01-01T12_00_00Z_1000.00_IQ.WAV", PlainWav(), "OpenKiwiSDRFile", {}},
        {kKiwi, PlainWav(), "OpenKiwiSDRFile", {}},
        // Header identifiers.
        {"rec.wav", Rf64(), "OpenSdrRadio64File", {}},
        {"rec.raw", Linrad(2, 4), "OpenLinradFile", {}},
        {"rec.raw", Linrad(1, 2), "OpenLinradFile", {}},
        {"rec.raw", Linrad(3, 4), "", {"No RIFF Field"}},
        {"rec.raw", Linrad(2, 3), "", {"No RIFF Field"}},
        {"rec.raw", HeaderBytes(3000), "", {"No RIFF Field"}},
        {"rec.wav", HeaderBytes(3000).Id(0, "RIFF").Id(8, "WAVEjunk"), "", {"No WAVEfmt Field: _WAVEjunk_"}},
        {"rec.wav", SdrConsole(1414), "OpenSdrRadioFile", {}},
        {"rec.wav", SdrConsole(1413), "", {}},
        {"rec.wav", SdrConsole(72), "OpenRfSpaceFile", {}},
        {kBaseband, PlainWav(), "OpenSdrSharpBasebandRecorderFile", {}},
        {kBaseband, SdrConsole(1500), "OpenSdrRadioFile", {}},
        {"SDRuno_12-00-00_1000000Hz.wav", PlainWav(), "OpenRfSpaceFile", {}},
        {"Studio1_12-00-00_1000000Hz.wav", Rcvr(38), "OpenStudio1File", {}},
        {"rec.wav", PlainWav(), "OpenRfSpaceFile", {}},
        {"rec.wav", Elad(2000, 1544, 16).Id(1500 + 16 + 52, "data"), "OpenEladFile", {}},
        {"rec.wav", Elad(48, 92, 16).Id(116, "data"), "OpenEladFile", {}},
        {"rec.wav", Rcvr(34), "OpenPerseusFile", {}},
        {"rec.wav", Rcvr(38), "OpenStudio1File", {}},
        {"rec.wav", Rcvr(40), "OpenStudio1File", {}},
        {"rec.wav", AuxiAt36(38), "OpenStudio1File", {}},
        {"rec.wav", AuxiAt36(164).Id(208, "data"), "OpenStudio1Format2", {}},
        {"rec.wav", AuxiAt36(100), "", {}},
        // Identifiers compare without regard to letter case.
        {"rec.wav", HeaderBytes(PlainWav()).Id(0, "riff").Id(36, "DATA"), "OpenRfSpaceFile", {}},
    };
    FixtureDir dir;
    for (const RouteCase& c : cases) {
        const OpenedRecording o = OpenRecording(dir.Write(c.name, c.header.bytes));
        // The failure message shows the first four header bytes to tell cases apart.
        EXPECT_EQ(o.rec.readerName, c.reader) << c.name << " " << c.header.bytes.left(4).toStdString();
        EXPECT_EQ(o.messages, c.messages) << c.name;
    }
}

TEST(OpenFile, ElAdLengthsAreCappedAt1500)
{
    FixtureDir dir;
    // auxi 2000 counts as 1500: "elad" at 1544; its length 4000 counts as 1500 too, so the data
    // chunk is looked for at 3052, beyond the header block.
    const OpenedRecording o = OpenRecording(dir.Write("e.wav", Elad(2000, 1544, 4000).bytes));
    EXPECT_EQ(o.messages, QStringList{"Bad data chunk ID"}) << "the ELAD reader's own refusal";
    EXPECT_EQ(o.rec.readerName, "");
}

TEST(OpenFile, SDRconnectNamesSkipTheBandwidthStep)
{
    FixtureDir dir;
    RecordingSettings s;
    s.prefsBandwidthPercent = 50;
    HeaderBytes sdrconnect(3000);
    // "WAVEJUNK" is not a WAVEfmt header, yet the SDRconnect name alone routes this file.
    sdrconnect.Id(0, "RIFF").Id(8, "WAVEJUNK").Id(48, "fmt ").U32(60, 2000000).U16(70, 16).Id(72, "data");
    const OpenedRecording named = OpenRecording(dir.Write(kSDRconnect, sdrconnect.bytes), s);
    ASSERT_EQ(named.rec.readerName, "OpenSDRconnectFile");
    // The bandwidth is the value written at 60, untouched by the 50% setting.
    EXPECT_EQ(named.rec.Bandwidth, 2000000);

    const OpenedRecording other = OpenRecording(dir.Write("rec.wav", PlainWav().bytes), s);
    // Without that name, 50% of the 48000 rate gives 24000.
    EXPECT_EQ(other.rec.Bandwidth, 24000);
}

TEST(OpenFile, ShortRf64FileEndsSilently)
{
    FixtureDir dir;
    // Cut to 5999 bytes, the RF64 file gets no reader, no message and no data.
    const OpenedRecording o = OpenRecording(dir.Write("short.wav", Rf64().Resize(5999).bytes));
    EXPECT_EQ(o.rec.readerName, "");
    EXPECT_TRUE(o.messages.isEmpty());
    EXPECT_EQ(o.rec.data_len, 0u);
}

} // namespace
