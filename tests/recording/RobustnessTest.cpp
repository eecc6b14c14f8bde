// Short, empty and garbage files under every name pattern: each open ends in a reader, a
// message or silence, never in a crash, an exception or a read past the file.
#include "RecordingFixtures.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Each name pattern appears with its fields filled and with them left empty, so name parsing sees
// both.
const QStringList kNames = {
    "rec.wav", "rec.raw", "SDRconnect_IQ_20240101_120000_1000000.wav", "SDRconnect_IQ_.wav",
    "baseband_1000000Hz_12-00-00_01-01-2024.wav", "baseband_.wav", "capture.ddc",
    "gqrx_20240101_120000_1000000_2000000_fc.raw", "gqrx_.raw", "SDRSharp_20240101_120000Z_1000000Hz_IQ.wav",
    "SDRSharp_.wav", "station_2024-01-01T12_00_00Z_1000.00_iq.wav", "_iq.wav", "12-00-00_1000000Hz.wav", "Hz.wav",
    "SDRuno_Hz.wav",
};

// The only messages a garbage file may produce, besides a WAVEfmt complaint starting with the
// prefix checked below.
const QStringList kKnownMessages = {"No RIFF Field", "Bad data chunk ID", "Can't Open File"};

std::vector<QByteArray> Contents()
{
    std::vector<QByteArray> out;
    // A fixed seed gives the same garbage on every run, so a failing case number always points at
    // the same bytes.
    std::mt19937 rng(20240301);
    auto random = [&](int n) {
        QByteArray b(n, '\0');
        for (char& c : b)
            c = char(rng());
        return b;
    };
    for (const NamedFixture& f : HeaderFamilyFixtures()) {
        // left returns the whole array when the cut is larger, so cuts beyond a fixture's size
        // repeat it; the prefixed garbage cases are 6100 bytes each.
        for (int cut : {0, 4, 44, 100, 2999, 3000, 4000, 5999})
            out.push_back(f.bytes.left(cut));
        out.push_back(f.bytes);
        // The family's first bytes, then garbage: reaches deep into each reader with wild fields.
        for (int prefix : {16, 40, 48, 90})
            out.push_back(f.bytes.left(prefix) + random(6100 - prefix));
    }
    out.push_back(QByteArray(3000, '\0'));
    out.push_back(QByteArray(6000, '\xff'));
    for (int i = 0; i < 8; ++i)
        out.push_back(random(3000 + 700 * i));
    return out;
}

TEST(OpenFile, SurvivesShortEmptyAndGarbageFiles)
{
    FixtureDir dir;
    const std::vector<QByteArray> contents = Contents();
    RecordingSettings settings;
    // Extreme settings make every derived value use offsets and percentages far from the defaults.
    settings.prefsUtcOffset = -12;
    settings.prefsDataOffset = 32;
    settings.prefsBandwidthPercent = 150;
    for (const QString& name : kNames) {
        for (size_t i = 0; i < contents.size(); ++i) {
            // Every content is written under the same name, replacing the previous file.
            const QString path = dir.Write(name, contents[i]);
            OpenedRecording o;
            ASSERT_NO_THROW(o = OpenRecording(path, settings)) << name.toStdString() << " #" << i;
            for (const QString& m : o.messages)
                EXPECT_TRUE(kKnownMessages.contains(m) || m.startsWith("No WAVEfmt Field: _")) << m.toStdString();
            EXPECT_LE(o.messages.size(), 1);
            // Below 3000 bytes, no reader may accept the file.
            if (contents[i].size() < 3000) {
                EXPECT_EQ(o.rec.readerName, "") << name.toStdString() << " #" << i;
            }
            // Bytes are read only when the open left a stream.
            if (o.rec.ReadStream) {
                EXPECT_NO_THROW(o.rec.ReturnBytes(8192));
            }
        }
    }
}

} // namespace
