/*
 * Builds recording headers as zero-filled byte buffers and writes them as files into a per-test
 * temporary folder. HeaderBytes starts as a zeroed buffer of fixed size. Each setter checks
 * bounds, writes in place and returns the builder so calls chain, and the family helpers chain
 * those setters into complete layouts. FixtureDir owns the folder and writes files into it.
 * OpenInto and OpenRecording run RecordingFileClass::OpenFile with a message handler installed
 * only for that call, and HeaderFamilyFixtures combines the helpers into one named file per header
 * family.
 */
#include "RecordingFixtures.h"

#include "platform/ByteOrder.h"
#include "platform/UserMessage.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <stdexcept>

namespace {
template <typename T>
void Store(QByteArray& bytes, int offset, T v)
{
    // The whole field must fit: a U32 at 2998 in a 3000-byte buffer ends at 3002 and throws, so a
    // wrong offset fails the test instead of writing outside the array.
    if (offset < 0 || offset + int(sizeof(T)) > bytes.size())
        throw std::out_of_range("fixture field outside the header");
    byteorder::store<T>(reinterpret_cast<unsigned char*>(bytes.data()) + offset, v, true);
}
} // namespace

// Copies the characters of id up to its terminator and writes no terminator, so the next field can
// follow directly.
HeaderBytes& HeaderBytes::Id(int offset, const char* id) { return Raw(offset, QByteArray(id)); }
HeaderBytes& HeaderBytes::U16(int offset, uint16_t v) { Store(bytes, offset, v); return *this; }
HeaderBytes& HeaderBytes::U32(int offset, uint32_t v) { Store(bytes, offset, v); return *this; }
HeaderBytes& HeaderBytes::I32(int offset, int32_t v) { Store(bytes, offset, v); return *this; }
HeaderBytes& HeaderBytes::F64(int offset, double v) { Store(bytes, offset, v); return *this; }

HeaderBytes& HeaderBytes::Raw(int offset, const QByteArray& b)
{
    // An empty array at an offset equal to the size passes and copies nothing; anything reaching
    // past the end throws before memcpy runs.
    if (offset < 0 || offset + b.size() > bytes.size())
        throw std::out_of_range("fixture bytes outside the header");
    std::memcpy(bytes.data() + offset, b.constData(), size_t(b.size()));
    return *this;
}

HeaderBytes& HeaderBytes::Text16(int offset, const QString& text)
{
    // Character i goes to offset + 2i as one UTF-16 code unit, and nothing is written after the
    // last one, so the text ends at the first zero word already in the buffer; a text that runs
    // out of room throws after its earlier characters are written.
    for (qsizetype i = 0; i < text.size(); ++i)
        U16(offset + int(2 * i), text[i].unicode());
    return *this;
}

HeaderBytes& HeaderBytes::SystemTime(int offset, int year, int month, int day, int hour, int minute, int second)
{
    // Eight 16-bit words, 16 bytes in all: year, month, day of week, day, hour, minute, second and
    // milliseconds.
    return U16(offset, uint16_t(year)).U16(offset + 2, uint16_t(month)).U16(offset + 4, 0)
        .U16(offset + 6, uint16_t(day)).U16(offset + 8, uint16_t(hour)).U16(offset + 10, uint16_t(minute))
        .U16(offset + 12, uint16_t(second)).U16(offset + 14, 0);
}

HeaderBytes& HeaderBytes::Resize(int size)
{
    // Growing pads with zeros; shrinking cuts the tail, so fields already written past the new
    // size are lost.
    bytes.resize(size, '\0');
    return *this;
}

HeaderBytes RiffHeader(uint32_t fmtLength, uint32_t sampleRate, uint32_t byteRate, uint16_t bits,
                       uint32_t riffSize, int size)
{
    HeaderBytes h(size);
    // Format tag 1 goes at 20 and two channels at 22, and block align bits/4 at 32 is the size of
    // one I/Q pair, e.g. 4 for 16 bits and 6 for 24.
    h.Id(0, "RIFF").U32(4, riffSize).Id(8, "WAVEfmt ").U32(16, fmtLength)
        .U16(20, 1).U16(22, 2).U32(24, sampleRate).U32(28, byteRate).U16(32, uint16_t(bits / 4)).U16(34, bits);
    return h;
}

HeaderBytes SdrConsoleWavHeader(const QString& text, uint32_t auxiLength, uint32_t dataLength)
{
    // The buffer must hold the data chunk's ID and length, which end at auxiLength + 54, so an
    // auxi of 2950 gives 3004 bytes instead of the default 3000.
    HeaderBytes h = RiffHeader(18, 0, 0, 16, 0, std::max<int>(3000, int(auxiLength) + 54));
    h.Id(38, "auxi").U32(42, auxiLength).Text16(46, text);
    // Written after the text, so a text longer than the auxi block is overwritten here by the data
    // ID; with auxiLength 1500 the ID sits at 1546 and its length at 1550.
    h.Id(int(auxiLength) + 46, "data").U32(int(auxiLength) + 50, dataLength);
    return h;
}

HeaderBytes SdrConsoleRf64Header(const QString& attributes, int textOffset, int size)
{
    HeaderBytes h(size);
    // Only the ID, the all-ones size and the form type are set; every other byte except the text
    // stays zero.
    h.Id(0, "RF64").U32(4, 0xFFFFFFFF).Id(8, "WAVEds64");
    h.Text16(textOffset, attributes);
    return h;
}

HeaderBytes LinradHeader(double startUnix, double centreMHz, uint32_t channels, uint32_t width,
                         uint32_t sampleRate, int size)
{
    HeaderBytes h(size);
    // Bytes 20 to 27 stay zero, and the last field ends at 40.
    h.I32(0, -1).F64(4, startUnix).F64(12, centreMHz).U32(28, channels).U32(32, width).U32(36, sampleRate);
    return h;
}

static QString FixtureTemplate()
{
    // An empty or unset variable falls back to the system temporary folder; the root is made in
    // advance so the template points into an existing folder.
    QString root = qEnvironmentVariable("VANTOREL_TEST_TMP");
    if (root.isEmpty())
        root = QDir::tempPath();
    QDir().mkpath(root);
    // QTemporaryDir replaces the trailing XXXXXX with unique characters, so each FixtureDir gets
    // its own folder, removed when the FixtureDir is destroyed.
    return root + "/rec-XXXXXX";
}

FixtureDir::FixtureDir() : dir_(FixtureTemplate())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a fixture folder");
}

QString FixtureDir::Path(const QString& name) const { return dir_.filePath(name); }

QString FixtureDir::Write(const QString& name, const QByteArray& bytes, qint64 totalSize) const
{
    const QString path = Path(name);
    QFile f(path);
    // Truncate lets the same name be rewritten with shorter contents, as the robustness loop does;
    // a short write counts as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture " + path.toStdString());
    // Extends only when totalSize exceeds the bytes, so the default 0 leaves the file as written;
    // the RF64 tests pass 8003000 to get a large file from a 6000-byte header.
    if (totalSize > bytes.size() && !f.resize(totalSize))
        throw std::runtime_error("cannot extend fixture " + path.toStdString());
    return path;
}

QStringList OpenInto(RecordingFileClass& rec, const QString& path)
{
    QStringList messages;
    // The lambda holds messages by reference, so the handler must be cleared on every exit path
    // before messages goes out of scope.
    SetMessageHandler([&](const QString& text) { messages << text; });
    try {
        rec.OpenFile(path);
    } catch (...) {
        // Cleared before rethrowing, so a later open cannot write into a list that no longer
        // exists.
        SetMessageHandler({});
        throw;
    }
    SetMessageHandler({});
    return messages;
}

OpenedRecording OpenRecording(const QString& path, const RecordingSettings& settings)
{
    OpenedRecording out;
    // Settings are set before the open so OpenFile sees the offsets and percentage the test asked
    // for.
    out.rec.settings = settings;
    out.messages = OpenInto(out.rec, path);
    return out;
}

std::vector<NamedFixture> HeaderFamilyFixtures()
{
    const QString sdrConsoleText = "<Definition BitsPerSample=\"16\" BytesPerSecond=\"8000000\" RadioCenterFreq=\"1000000\" "
                                   "SampleRate=\"2000000\" UTCSeconds=\"1709294400\" />";
    // Each RIFF size is 3992, the 3000-byte file less the 8 bytes of the RIFF ID and size field.
    HeaderBytes rfSpace2 = RiffHeader(18, 96000, 384000, 16, 3992);
    rfSpace2.Id(38, "auxi").U32(42, 72).SystemTime(46, 2024, 3, 1, 12, 0, 0).SystemTime(62, 2024, 3, 1, 12, 30, 0)
        .U32(78, 7100000).U32(90, 80000).Id(118, "data").U32(122, 2842);
    HeaderBytes rfSpace1 = RiffHeader(16, 48000, 192000, 16, 3992);
    // The data chunk at 36 has its header up to 44, and its length 2956 is what remains of 3000
    // after that.
    rfSpace1.Id(36, "data").U32(40, 2956);
    HeaderBytes perseus = RiffHeader(16, 0, 0, 24, 3992);
    // The rcvr chunk at 36 with length 34 ends at 36 + 8 + 34 = 78, where data begins; its length
    // of 3000000 is far more than the file holds.
    perseus.Id(36, "rcvr").U32(40, 34).U32(44, 6070000).U32(48, 2).U32(52, 1709294400).Id(78, "data").U32(82, 3000000);
    HeaderBytes elad = RiffHeader(16, 192000, 768000, 16, 3992);
    // Chunks chain by their lengths: auxi at 36 + 8 + 48 = 92 gives elad, then 92 + 8 + 16 = 116
    // gives data.
    elad.Id(36, "auxi").U32(40, 48).SystemTime(44, 2024, 3, 1, 12, 0, 0).SystemTime(60, 2024, 3, 1, 12, 0, 10)
        .U32(76, 1000000).U32(88, 150000).Id(92, "elad").U32(96, 16).Id(116, "data").U32(120, 2876);
    HeaderBytes studio1 = RiffHeader(16, 62500, 250000, 32, 3992);
    studio1.Id(36, "rcvr").U32(40, 38).U32(44, 1440000).U32(52, 1709294400).Id(82, "data").U32(86, 2910);
    HeaderBytes studio2 = RiffHeader(16, 2000000, 0, 24, 3992);
    studio2.Id(36, "auxi").U32(40, 164).SystemTime(44, 2024, 3, 1, 12, 0, 0).SystemTime(60, 2024, 3, 1, 13, 0, 0)
        .U32(76, 1000000).Id(208, "data").U32(212, 2784);
    // The Linrad file is the 41-byte header plus 8000 data bytes; the .ddc file has no header,
    // only 3000 filler bytes.
    return {
        {"rfspace2.wav", rfSpace2.bytes},
        {"rfspace1.wav", rfSpace1.bytes},
        {"perseus.wav", perseus.bytes},
        {"elad.wav", elad.bytes},
        {"studio1.wav", studio1.bytes},
        {"studio1b.wav", studio2.bytes},
        {"sdrconsole.wav", SdrConsoleWavHeader(sdrConsoleText, 1500, 8000000).bytes},
        {"sdrconsole64.wav", SdrConsoleRf64Header(sdrConsoleText).Resize(8000).bytes},
        {"linrad.raw", LinradHeader(1709294400.5, 1.5, 2, 4, 1000).Resize(8041).bytes},
        {"capture.ddc", QByteArray(3000, 'w')},
    };
}
