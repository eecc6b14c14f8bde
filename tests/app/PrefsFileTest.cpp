/*
 * Checks the preferences file format against the PrefsLayout built field by field: writing
 * DistinctSettings must match it byte for byte, and reading must give back each record's value.
 * The reader must also apply its fix-ups, fall back to the no-file values from the first damaged
 * or missing record on, and survive random bytes. The Stream, Write and Read helpers run the
 * writer and reader over an in-memory QBuffer, passing the Recent Items record in through a
 * callback so its count and paths land between the dB sliders and prefsDontWarnIqAlreadyProcessed.
 * The remaining tests use real files in a temporary folder to check where the file is read from
 * and written to, and that a failed or cut-short write raises IOException and leaves the earlier
 * file as it was.
 */
#include "PrefsLayout.h"
#include "app/PrefsFile.h"
#include "app/RecentItemsRecord.h"
#include "tests/support/FileSizeLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Both paths fit a one-byte length, as the layout's Short texts require.
const QStringList kRecent = {QStringLiteral("/data/one.fft"), QStringLiteral("/data/zwei \xc3\xa9.fft")};

// Opens a QBuffer over the caller's byte array for reading and writing and moves it into a
// BinaryStream; the array must outlive the stream.
std::unique_ptr<BinaryStream> Stream(QByteArray* bytes)
{
    auto buf = std::make_unique<QBuffer>(bytes);
    buf->open(QIODevice::ReadWrite);
    return std::make_unique<BinaryStream>(std::move(buf));
}

// The writer calls the callback where the Recent Items record belongs, so the returned bytes are a
// whole file image.
QByteArray Write(const StoredSettings& s, const QStringList& recent = kRecent)
{
    QByteArray bytes;
    auto out = Stream(&bytes);
    WritePrefsRecords(*out, s, [&](BinaryStream& o) { WriteRecentItemsRecord(o, recent); });
    return bytes;
}

struct ReadBack {
    StoredSettings settings;
    QStringList recent;
};

// Takes the bytes by value because the buffer needs an array it can modify; the result of
// ReadRecentItemsRecord is handed back to the reader.
ReadBack Read(QByteArray bytes)
{
    ReadBack r;
    auto in = Stream(&bytes);
    ReadPrefsRecords(*in, r.settings, [&](BinaryStream& i) { return ReadRecentItemsRecord(i, r.recent); });
    return r;
}

// The values a read leaves when there is no file, as SetNoFileDefaults sets them; the short-file
// and garbage tests compare against these.
StoredSettings NoFileValues()
{
    StoredSettings s;
    SetNoFileDefaults(s);
    return s;
}

// A failed ASSERT here only returns from this helper, but the failure is still recorded against
// the calling test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

// Comparing sizes first stops the test before arrays of different lengths are compared byte by
// byte; records without a value function, such as the zero blocks, are skipped when reading back.
TEST(PrefsFile, WritesTheLayoutByteForByteAndReadsItBack)
{
    const StoredSettings w = DistinctSettings();
    const PrefsLayout expected = ExpectedPrefsLayout(w, kRecent);
    const QByteArray bytes = Write(w);
    ASSERT_EQ(bytes.size(), expected.bytes.size());
    EXPECT_EQ(bytes, expected.bytes);

    const ReadBack r = Read(bytes);
    for (const auto& rec : expected.records)
        if (rec.value) {
            EXPECT_EQ(rec.value(r.settings, r.recent), rec.value(w, kRecent)) << rec.name;
        }
    EXPECT_EQ(r.recent, kRecent);
}

// Worked sum: 400 leading zeros, 119 bytes of fixed fields, length bytes and counts when every
// text is empty and no path is listed, and 40000 trailing zeros make 40519.
TEST(PrefsFile, EmptyTextsAndNoRecentItemsMakeTheBaseSize)
{
    StoredSettings s = NoFileValues();
    s.prefsSeparatorDecimal.clear();
    s.prefsSeparatorGroup.clear();
    EXPECT_EQ(Write(s, {}).size(), 40519);
}

// The temporary folder is empty, so the read finds no file and every setting below takes its
// no-file value; the separators follow the system locale's marks.
TEST(PrefsFile, NoFileValues)
{
    QTemporaryDir tmp;
    StoredSettings s;
    ReadPrefsFile(tmp.filePath("Quimbrel Prefs"), s, [](BinaryStream&) { return true; });
    const QLocale locale = QLocale::system();
    EXPECT_FALSE(s.noUpdateCheck);
    EXPECT_TRUE(s.prefs10khz);
    EXPECT_FALSE(s.prefs9khz);
    EXPECT_EQ(s.prefsDisplayWidth, 1024);
    EXPECT_EQ(s.prefsFreqWidth, 200);
    EXPECT_EQ(s.prefsFftLengthIndex, 3);
    EXPECT_EQ(s.ppm, 0);
    EXPECT_EQ(s.prefsGraphingBinsWidthHz, 4);
    EXPECT_EQ(s.prefsFrequencyWidth, 50);
    EXPECT_EQ(s.prefsTimestampInterval, 60);
    EXPECT_EQ(s.prefsSeparatorDecimal, locale.decimalPoint());
    EXPECT_EQ(s.prefsSeparatorGroup, locale.groupSeparator());
    EXPECT_EQ(s.prefsTimestampColor, QColor(255, 255, 255));
    EXPECT_EQ(s.prefsMaxDbSlider, 146);
    EXPECT_EQ(s.prefsMinDbSlider, 120);
    EXPECT_FALSE(s.prefsRotateGraph);
    EXPECT_TRUE(s.prefsCheckNewVersion);
    EXPECT_EQ(s.prefsUtcOffset, 0);
    EXPECT_EQ(s.prefsSingleTraceWidth, 2);
    EXPECT_EQ(s.prefsBandwidthPercent, 0);
    // Settings without a no-file value keep what they had.
    EXPECT_EQ(s.prefsMonitorTime, 0);
    EXPECT_EQ(s.lastUpdateCheckVersion, 0);
    EXPECT_TRUE(s.customCarrierString.isEmpty());
    EXPECT_FALSE(s.prefsAutoCalcSampleRate);
}

TEST(PrefsFile, FixUpsOnReading)
{
    const QLocale locale = QLocale::system();
    const double nan = std::nan("");
    // Each case changes one field of DistinctSettings. An FFT index, widths and an interval of 0
    // and NaN doubles take no-file values, a trace width of 0 becomes 1, and the bandwidth is held
    // to 0..100. A monitor time of 3 or a stored 0 becomes 4 while 5 stays. Only a pair of zero
    // sliders is reset: a 0 maximum with a 90 minimum is kept. 0x100000200 keeps only its low 32
    // bits, 0x200, which is 512.
    const struct {
        const char* what;
        std::function<void(StoredSettings&)> set;
        std::function<void(const StoredSettings&)> check;
    } cases[] = {
        {"FFT length index 0", [](auto& s) { s.prefsFftLengthIndex = 0; },
         [](auto& s) { EXPECT_EQ(s.prefsFftLengthIndex, 3); }},
        {"display and frequency width 0", [](auto& s) { s.prefsDisplayWidth = s.prefsFreqWidth = 0; },
         [](auto& s) { EXPECT_EQ(s.prefsDisplayWidth, 1024); EXPECT_EQ(s.prefsFreqWidth, 200); }},
        {"trace width 0", [](auto& s) { s.prefsSingleTraceWidth = 0; },
         [](auto& s) { EXPECT_EQ(s.prefsSingleTraceWidth, 1); }},
        {"monitor time 3", [](auto& s) { s.prefsMonitorTime = 3; }, [](auto& s) { EXPECT_EQ(s.prefsMonitorTime, 4); }},
        {"monitor time 5", [](auto& s) { s.prefsMonitorTime = 5; }, [](auto& s) { EXPECT_EQ(s.prefsMonitorTime, 5); }},
        // Stored clamped to 0 .. 4294967295, then raised to 4 on reading.
        {"monitor time -3", [](auto& s) { s.prefsMonitorTime = -3; }, [](auto& s) { EXPECT_EQ(s.prefsMonitorTime, 4); }},
        {"monitor time 2^32", [](auto& s) { s.prefsMonitorTime = int64_t(1) << 32; },
         [](auto& s) { EXPECT_EQ(s.prefsMonitorTime, 4294967295); }},
        {"sliders 0 and 0", [](auto& s) { s.prefsMaxDbSlider = s.prefsMinDbSlider = 0; },
         [](auto& s) { EXPECT_EQ(s.prefsMaxDbSlider, 146); EXPECT_EQ(s.prefsMinDbSlider, 120); }},
        {"sliders 0 and 90", [](auto& s) { s.prefsMaxDbSlider = 0; s.prefsMinDbSlider = 90; },
         [](auto& s) { EXPECT_EQ(s.prefsMaxDbSlider, 0); EXPECT_EQ(s.prefsMinDbSlider, 90); }},
        {"empty separators", [](auto& s) { s.prefsSeparatorDecimal.clear(); s.prefsSeparatorGroup.clear(); },
         [&](auto& s) {
             EXPECT_EQ(s.prefsSeparatorDecimal, locale.decimalPoint());
             EXPECT_EQ(s.prefsSeparatorGroup, locale.groupSeparator());
         }},
        {"separators stay", [](auto& s) { s.prefsSeparatorDecimal = ","; s.prefsSeparatorGroup = "."; },
         [](auto& s) { EXPECT_EQ(s.prefsSeparatorDecimal, ","); EXPECT_EQ(s.prefsSeparatorGroup, "."); }},
        {"white is stored as zeros", [](auto& s) { s.prefsTimestampColor = Qt::white; },
         [](auto& s) { EXPECT_EQ(s.prefsTimestampColor, QColor(Qt::white)); }},
        {"red", [](auto& s) { s.prefsTimestampColor = QColor(255, 0, 0); },
         [](auto& s) { EXPECT_EQ(s.prefsTimestampColor, QColor(255, 0, 0)); }},
        {"check for new versions", [](auto& s) { s.prefsCheckNewVersion = true; },
         [](auto& s) { EXPECT_TRUE(s.prefsCheckNewVersion); }},
        {"bandwidth 150", [](auto& s) { s.prefsBandwidthPercent = 150; },
         [](auto& s) { EXPECT_EQ(s.prefsBandwidthPercent, 100); }},
        {"bandwidth -3", [](auto& s) { s.prefsBandwidthPercent = -3; },
         [](auto& s) { EXPECT_EQ(s.prefsBandwidthPercent, 0); }},
        {"bins width -1 and frequency width 0", [](auto& s) { s.prefsGraphingBinsWidthHz = -1; s.prefsFrequencyWidth = 0; },
         [](auto& s) { EXPECT_EQ(s.prefsGraphingBinsWidthHz, 4); EXPECT_EQ(s.prefsFrequencyWidth, 50); }},
        {"timestamp interval 0", [](auto& s) { s.prefsTimestampInterval = 0; },
         [](auto& s) { EXPECT_EQ(s.prefsTimestampInterval, 60); }},
        {"doubles that are no numbers", [&](auto& s) { s.ppm = s.prefsBandwidthPercent = s.prefsGraphingBinsWidthHz = nan; },
         [](auto& s) {
             EXPECT_EQ(s.ppm, 0);
             EXPECT_EQ(s.prefsBandwidthPercent, 0);
             EXPECT_EQ(s.prefsGraphingBinsWidthHz, 4);
         }},
        {"integers keep their low 32 bits", [](auto& s) { s.prefsDataOffset = 0x100000200LL; },
         [](auto& s) { EXPECT_EQ(s.prefsDataOffset, 0x200); }},
    };
    // The write is checked against the layout before reading, so a wrong write is reported apart
    // from a wrong fix-up, and SCOPED_TRACE names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredSettings w = DistinctSettings();
        c.set(w);
        const QByteArray bytes = Write(w);
        EXPECT_EQ(bytes, ExpectedPrefsLayout(w, kRecent).bytes);
        c.check(Read(bytes).settings);
    }
}

TEST(PrefsFile, StoredFormOfSignedAndNegatedFields)
{
    StoredSettings w = DistinctSettings();
    w.prefsTimestampColor = QColor(255, 0, 0);
    w.prefsCheckNewVersion = true;
    w.customCarrierString = QString::fromUtf8("\xc3\xa9\xc3\xa9" "a"); // 3 characters, 5 bytes
    const PrefsLayout L = ExpectedPrefsLayout(w, kRecent);
    const QByteArray bytes = Write(w);
    // The colour is stored as 255 minus each component in three big-endian Int32s, so red (255, 0,
    // 0) gives 0, 255, 255.
    EXPECT_EQ(bytes.mid(L.StartOf("prefsTimestampColor"), 12), QByteArray("\0\0\0\0\0\0\0\xff\0\0\0\xff", 12));
    // -5 is stored in two's complement, 0xFFFFFFFB.
    EXPECT_EQ(bytes.mid(L.StartOf("prefsUtcOffset"), 4), QByteArray("\xff\xff\xff\xfb", 4));
    // prefsCheckNewVersion is stored negated, so true writes a 0 byte.
    EXPECT_EQ(bytes.at(L.StartOf("prefsCheckNewVersion")), '\0');
    // The custom text has a four-byte length that counts UTF-8 bytes, here 5, not characters.
    EXPECT_EQ(bytes.mid(L.StartOf("customCarrierString"), 9), QByteArray("\0\0\0\x05\xc3\xa9\xc3\xa9" "a", 9));
    EXPECT_EQ(Read(bytes).settings.prefsUtcOffset, -5);
}

// A file cut anywhere gives the stored values of every record it holds whole and the
// no-file values from the first record it does not.
TEST(PrefsFile, ShortFilesKeepTheNoFileValuesFromTheCutOn)
{
    const StoredSettings w = DistinctSettings();
    const StoredSettings d = NoFileValues();
    const PrefsLayout L = ExpectedPrefsLayout(w, kRecent);
    // Cuts at 0 and 1, plus each record's end and the byte before it, leave every record once just
    // whole and once one byte short.
    std::vector<qsizetype> cuts = {0, 1};
    for (const auto& rec : L.records) {
        cuts.push_back(rec.end - 1);
        cuts.push_back(rec.end);
    }
    for (const qsizetype cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const ReadBack r = Read(L.bytes.left(cut));
        bool whole = true;
        QStringList recentRead;
        for (const auto& rec : L.records) {
            // Once a record is cut, whole stays false, so that record and every later one must
            // hold the no-file values.
            whole = whole && rec.end <= cut;
            // Each whole recent path adds the next expected path in order.
            if (std::strcmp(rec.name, "recent path") == 0 && rec.end <= cut)
                recentRead.append(kRecent[recentRead.size()]);
            if (rec.value) {
                // The value functions ignore the recent list, so an empty one is passed.
                EXPECT_EQ(rec.value(r.settings, r.recent), rec.value(whole ? w : d, {})) << rec.name;
            }
        }
        EXPECT_EQ(r.recent, recentRead);
    }
}

TEST(PrefsFile, GarbageNeverBreaksTheReader)
{
    const StoredSettings w = DistinctSettings();
    const StoredSettings d = NoFileValues();
    const PrefsLayout L = ExpectedPrefsLayout(w, kRecent);

    // A custom-channel text whose length reaches far past the end of the file.
    QByteArray hugeText = L.bytes;
    // A length of 0xFFFFFFF0 at the custom text: records before it keep their stored values, while
    // the text and everything after it take the no-file values.
    hugeText.replace(L.StartOf("customCarrierString"), 4, QByteArray("\xff\xff\xff\xf0", 4));
    const ReadBack a = Read(hugeText);
    EXPECT_EQ(a.settings.prefsFftLengthIndex, w.prefsFftLengthIndex);
    EXPECT_EQ(a.settings.customCarrierString, d.customCarrierString);
    EXPECT_EQ(a.settings.prefsBandwidthPercent, d.prefsBandwidthPercent);

    // A Recent Items count beyond the limit: no path is read, and what follows cannot be found.
    QByteArray refused = L.bytes;
    // Records before the count, such as the min dB slider, keep their stored values; those after
    // it take the no-file values.
    refused.replace(L.StartOf("recent count"), 4, QByteArray("\0\0\x03\xe9", 4)); // 1001
    const ReadBack b = Read(refused);
    EXPECT_TRUE(b.recent.isEmpty());
    EXPECT_EQ(b.settings.prefsMinDbSlider, w.prefsMinDbSlider);
    EXPECT_EQ(b.settings.prefsRotateGraph, d.prefsRotateGraph);
    EXPECT_EQ(b.settings.prefsSingleTraceWidth, d.prefsSingleTraceWidth);

    // A fixed seed gives the same noise on every run; the sizes run from one byte through the
    // 40519-byte base size to beyond it.
    std::mt19937 rng(1234);
    for (const int size : {1, 402, 420, 600, 40519, 70000}) {
        QByteArray noise(size, '\0');
        for (auto& c : noise)
            c = char(rng());
        const ReadBack r = Read(noise);
        // Whatever the bytes, the bandwidth stays within 0..100 and the recent list within 1000
        // paths.
        EXPECT_GE(r.settings.prefsBandwidthPercent, 0);
        EXPECT_LE(r.settings.prefsBandwidthPercent, 100);
        EXPECT_LE(r.recent.size(), 1000);
    }
}

TEST(PrefsFile, ReadsBesideTheProgramFirstAndWritesToThePreferencesFolder)
{
    QTemporaryDir tmp;
    // PrefsLocation gets the program folder and a preferences folder, neither of which exists yet.
    const PrefsLocation where{tmp.filePath("bin"), tmp.filePath("config/deeper")};
    // With no file beside the program, the read path is the write path.
    EXPECT_EQ(where.ReadPath(), where.WritePath());

    StoredSettings inPrefs = DistinctSettings();
    inPrefs.prefsDisplayWidth = 4000;
    WritePrefsFile(where.WritePath(), inPrefs, [](BinaryStream& o) { WriteRecentItemsRecord(o, {}); });
    // The written file has exactly the layout's size with no recent paths.
    EXPECT_EQ(QFile(where.WritePath()).size(), ExpectedPrefsLayout(inPrefs, {}).bytes.size());

    ASSERT_TRUE(QDir().mkpath(where.programFolder));
    StoredSettings beside = DistinctSettings();
    beside.prefsDisplayWidth = 300;
    WriteFile(QDir(where.programFolder).filePath("Quimbrel Prefs"), Write(beside, {}));
    // Once a file exists beside the program it is read instead, so the width read back is 300 and
    // not 4000.
    EXPECT_EQ(where.ReadPath(), QDir(where.programFolder).filePath("Quimbrel Prefs"));

    StoredSettings s;
    ReadPrefsFile(where.ReadPath(), s, [](BinaryStream& i) { QStringList p; return ReadRecentItemsRecord(i, p); });
    EXPECT_EQ(s.prefsDisplayWidth, 300);
}

TEST(PrefsFile, AFailedWriteRaisesAndKeepsThePreviousFile)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("Quimbrel Prefs");
    WriteFile(path, "previous");
    // A callback that throws in the middle of the write must come out as IOException and leave the
    // old bytes in place.
    const auto failing = [](BinaryStream&) { throw IOException("disk full"); };
    EXPECT_THROW(WritePrefsFile(path, DistinctSettings(), failing), IOException);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "previous");

    // A plain file named "a file" sits where the write needs a folder, so the write cannot reach
    // its path and raises.
    WriteFile(tmp.filePath("a file"), "x");
    EXPECT_THROW(WritePrefsFile(tmp.filePath("a file/Quimbrel Prefs"), DistinctSettings(),
                                [](BinaryStream& o) { WriteRecentItemsRecord(o, {}); }),
                 IOException);
}

TEST(PrefsFile, AFullDiskAtAnyPointKeepsThePreviousFileByteForByte)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("Quimbrel Prefs");
    const QByteArray previous = Write(DistinctSettings(), {"/data/previous.fft"});
    StoredSettings next = DistinctSettings();
    // 20000 characters of custom text make the records before the 40000-byte zero filler larger
    // than 16 KiB, so a room of 16 * 1024 bytes runs out inside the records.
    next.customCarrierString = QString(20000, u'7'); // the records before the filler outgrow a write buffer
    const qsizetype whole = Write(next).size();
    // whole - 40000 is where the trailing zeros begin and whole - 1 is one byte short of the full
    // file, so the write fails at once, early, inside the records, at the filler and at the last
    // byte.
    for (const rlim_t room : {rlim_t(0), rlim_t(100), rlim_t(16 * 1024), rlim_t(whole - 40000), rlim_t(whole - 1)}) {
        SCOPED_TRACE(room);
        WriteFile(path, previous);
        try {
            FileSizeLimit full(room);
            WritePrefsFile(path, next, [](BinaryStream& o) { WriteRecentItemsRecord(o, kRecent); });
            ADD_FAILURE() << "the write did not fail";
        } catch (const IOException& e) {
            // The message gives the path in native form followed by ": " and a reason.
            EXPECT_TRUE(QString(e.what()).startsWith("Could not write " + QDir::toNativeSeparators(path) + ": "))
                << e.what();
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), previous);
        // After the failure only the preferences file may remain in the folder, and it holds its
        // previous bytes.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"Quimbrel Prefs"});
    }
}
