// Writes a starting corpus for recording-fuzz into the folder given: every header family
// under a plain name, and the name patterns with names their readers accept.
#include "FuzzInput.h"
#include "RecordingFixtures.h"

#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    // Exit codes: 2 for a wrong argument count, 1 if any seed failed to write, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: recording-fuzz-seeds DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    int n = 0;
    auto write = [&](int pattern, const QByteArray& fragment, const QByteArray& content) {
        // n numbers the seeds in call order, padded to three digits: seed-000, seed-001 and on.
        QFile f(QDir(out).filePath(QString("seed-%1").arg(n++, 3, 10, QChar('0'))));
        return f.open(QIODevice::WriteOnly) && f.write(fuzzinput::Encode(pattern, fragment, content)) > 0;
    };
    bool ok = true;
    // Calling write before `&& ok` keeps every later seed written after a failure. Pattern 0 with
    // no fragment names each file rec.wav, and its content is cut to 7000 bytes.
    for (const NamedFixture& f : HeaderFamilyFixtures())
        ok = write(0, "", f.bytes.left(7000)) && ok;
    HeaderBytes plain = RiffHeader(16, 48000, 192000, 16, 3992);
    plain.Id(36, "data").U32(40, 2956);
    HeaderBytes sdrconnect(3000);
    sdrconnect.Id(0, "RIFF").Id(8, "WAVEJUNK").Id(48, "fmt ").U32(60, 2000000).U16(70, 16).Id(72, "data").U32(76, 2920);
    // Fragments use only kNameChars characters and stay under 49 of them, since Decode reads the
    // length modulo 49 and Encode stores indexOf positions.
    const std::pair<int, QByteArray> names[] = {
        {1, "20240101_120000_1000000.wav"}, {2, "1000000Hz_12-00-00_01-01-2024.wav"}, {3, "capture"},
        {4, "20240101_120000_1000000_2000000_fc.raw"}, {5, "20240101_120000Z_1000000Hz_IQ.wav"},
        {6, "station_2024-01-01T12_00_00Z_1000.00"}, {7, "12-00-00_1000000"}, {8, "_12-00-00_1000000"},
    };
    // Only pattern 1 gets the sdrconnect header; every other pattern gets the plain one.
    for (const auto& [pattern, fragment] : names)
        ok = write(pattern, fragment, pattern == 1 ? sdrconnect.bytes : plain.bytes) && ok;
    HeaderBytes sdrconnectLarge(3000);
    sdrconnectLarge.Id(0, "RF64").Id(8, "WAVEds64").U32(16, 28).U32(28, 2920).Id(48, "fmt ").U32(60, 2000000)
        .U16(70, 16).Id(72, "data");
    ok = write(1, "20240101_120000_1000000.wav", sdrconnectLarge.bytes) && ok;
    return ok ? 0 : 1;
}
