/*
 * Reads and writes the preferences file's records in the fixed order listed in the header.
 * ReadRecords and WritePrefsRecords mirror each other field for field, so a change to one needs
 * the same change to the other. Reading first sets the no-file values and stops quietly where a
 * short file ends. The Recent Items record is handed to the loader and saver callbacks, and a
 * refusal from the loader stops reading there. ReadPrefsFile and WritePrefsFile add locating,
 * opening and error messages, and writing gathers every record in memory before WholeFileWriter
 * writes and commits them.
 */
#include "app/PrefsFile.h"

#include "platform/SpecialFolders.h"
#include "platform/WholeFileWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// 100 Int32s are 400 bytes and 10000 are 40000 bytes. Reading skips the leading ones and never
// reaches the trailing ones, while writing fills both with zeros.
constexpr int kLeadingZeroInt32s = 100;
constexpr int kTrailingZeroInt32s = 10000;

// Reading side: every record's fix-up, applied as the record is read.
double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
// Also refuses NaN, infinities and 0. A stored 0 for the bins width reads as 4.
double PositiveOr(double v, double fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }
// A zero in the file counts as unset: a display width of 0 reads as 1024. Widening to int64_t
// keeps a stored value above 2147483647 positive.
int64_t NonZeroOr(uint32_t v, int64_t fallback) { return v == 0 ? fallback : int64_t(v); }
// The file keeps 255 minus each component, so stored 0 reads as 255 and stored 255 as 0. A stored
// -10 gives 265, which clamps to 255, so a zeroed colour record reads as white.
int ColourComponent(int32_t stored) { return std::clamp<int64_t>(255 - int64_t(stored), 0, 255); }

// Reads the length byte, then drops that many bytes.
void SkipShortText(BinaryStream& in) { in.ReadExactly(in.ReadUInt8()); }

QString ReadCountedText(BinaryStream& in)
{
    const uint32_t n = in.ReadUInt32();
    return QString::fromUtf8(in.ReadExactly(n)); // never allocates past what the file holds
}

void WriteCountedText(BinaryStream& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The count is in UTF-8 bytes, not characters: "é" writes a count of 2.
    out.WriteUInt32(uint32_t(bytes.size()));
    out.Write(bytes);
}

void WriteZeroInt32s(BinaryStream& out, int count) { out.Write(QByteArray(count * 4, '\0')); }

// Integer settings keep their low 32 bits in the file.
uint32_t Low32(int64_t v) { return uint32_t(v); }
int32_t Low32Signed(int64_t v) { return int32_t(v); }

void ReadRecords(BinaryStream& in, StoredSettings& s, const RecentItemsLoader& loadRecentItems)
{
    // Only skipped, never checked for zeros. A file shorter than this stops reading here, leaving
    // every field at its no-file value.
    in.ReadExactly(kLeadingZeroInt32s * 4);
    SkipShortText(in);
    SkipShortText(in);
    s.noUpdateCheck = in.ReadBoolean();
    s.lastUpdateCheckVersion = in.ReadUInt32();
    s.prefs10khz = in.ReadBoolean();
    s.prefs9khz = in.ReadBoolean();
    s.prefsDisplayWidth = NonZeroOr(in.ReadUInt32(), 1024);
    s.prefsFreqWidth = NonZeroOr(in.ReadUInt32(), 200);
    s.prefsFftLengthIndex = NonZeroOr(in.ReadUInt32(), 3);
    s.customCarrierString = ReadCountedText(in);
    s.prefsSpeedupIndex = in.ReadUInt32();
    s.ppm = FiniteOr(in.ReadDouble(), 0);
    // Reserved; the writer puts 0 here.
    in.ReadInt32();
    s.prefsGraphingBinsWidthHz = PositiveOr(in.ReadDouble(), 4);
    s.prefsMonitorDirectory = in.ReadPString();
    // A minimum of 4: a stored 0 or 1 reads as 4.
    s.prefsMonitorTime = std::max<int64_t>(in.ReadUInt32(), 4);
    s.prefsDeleteFileAfterProcessing = in.ReadBoolean();
    s.prefsProcessDropOutsidePassband = in.ReadBoolean();
    s.prefsDataOffset = in.ReadUInt32();
    s.prefsFrequencyWidth = PositiveOr(in.ReadDouble(), 50);
    s.prefsTimestampInterval = NonZeroOr(in.ReadUInt32(), 60);
    s.prefsAutoSetOutputFilename = in.ReadBoolean();
    const QLocale locale = QLocale::system();
    const QString decimal = in.ReadPString();
    // An empty stored separator falls back to the system locale's mark, as with no file.
    s.prefsSeparatorDecimal = decimal.isEmpty() ? locale.decimalPoint() : decimal;
    const QString group = in.ReadPString();
    s.prefsSeparatorGroup = group.isEmpty() ? locale.groupSeparator() : group;
    {
        const int32_t red = in.ReadInt32();
        const int32_t green = in.ReadInt32();
        const int32_t blue = in.ReadInt32();
        s.prefsTimestampColor = QColor(ColourComponent(red), ColourComponent(green), ColourComponent(blue));
    }
    {
        const uint32_t maxDb = in.ReadUInt32();
        const uint32_t minDb = in.ReadUInt32();
        // Only the pair of zeros counts as unset; max 100 with min 0 is kept as it is.
        const bool bothZero = maxDb == 0 && minDb == 0;
        s.prefsMaxDbSlider = bothZero ? 146 : int64_t(maxDb);
        s.prefsMinDbSlider = bothZero ? 120 : int64_t(minDb);
    }
    // After a refused count the later records cannot be found, so they keep their no-file values.
    if (!loadRecentItems(in))
        return;
    s.prefsDontWarnIqAlreadyProcessed = in.ReadBoolean();
    s.prefsRotateGraph = in.ReadBoolean();
    // The file stores the negation, so a zero byte means the check is on, the same as the no-file
    // value.
    s.prefsCheckNewVersion = !in.ReadBoolean();
    s.prefsUtcOffset = in.ReadInt32();
    s.prefsAutoCalcSampleRate = in.ReadBoolean();
    s.prefsSingleTraceWidth = NonZeroOr(in.ReadUInt32(), 1);
    // Clamped on reading too, so a stored 250 reads as 100.
    s.prefsBandwidthPercent = ClampBandwidthPercent(in.ReadDouble());
    // The zero filler behind is never read.
}

} // namespace

double ClampBandwidthPercent(double percent)
{
    // Needed because std::clamp returns NaN unchanged: both of its comparisons are false for NaN.
    if (std::isnan(percent))
        return 0;
    return std::clamp(percent, 0.0, 100.0);
}

PrefsLocation PrefsLocation::Default()
{
    return {ExecutableFolder().Path(), PreferencesFolder().Path()};
}

QString PrefsLocation::ReadPath() const
{
    // The program folder's copy is only read, since WritePath always names the preferences folder.
    // Saving after reading from beside the executable therefore writes a second file.
    if (!programFolder.isEmpty()) {
        const QString beside = QDir(programFolder).filePath(kPrefsFileName);
        if (const QFileInfo info(beside); info.isFile() && info.isReadable())
            return beside;
    }
    return WritePath();
}

QString PrefsLocation::WritePath() const
{
    // An empty result makes ReadPrefsFile use the no-file values and makes WritePrefsFile raise.
    if (preferencesFolder.isEmpty())
        return {};
    return QDir(preferencesFolder).filePath(kPrefsFileName);
}

// Fields not set here, such as customCarrierString or prefsMonitorDirectory, keep whatever s
// already held.
void SetNoFileDefaults(StoredSettings& s)
{
    const QLocale locale = QLocale::system();
    s.noUpdateCheck = false;
    s.prefs10khz = true;
    s.prefs9khz = false;
    s.prefsDisplayWidth = 1024;
    s.prefsFreqWidth = 200;
    s.prefsFftLengthIndex = 3;
    s.ppm = 0;
    s.prefsGraphingBinsWidthHz = 4;
    s.prefsFrequencyWidth = 50;
    s.prefsTimestampInterval = 60;
    s.prefsSeparatorDecimal = locale.decimalPoint();
    s.prefsSeparatorGroup = locale.groupSeparator();
    s.prefsTimestampColor = QColor(255, 255, 255);
    s.prefsMaxDbSlider = 146;
    s.prefsMinDbSlider = 120;
    s.prefsRotateGraph = false;
    s.prefsCheckNewVersion = true;
    s.prefsUtcOffset = 0;
    s.prefsSingleTraceWidth = 2;
    s.prefsBandwidthPercent = 0;
}

void ReadPrefsRecords(BinaryStream& in, StoredSettings& s, const RecentItemsLoader& loadRecentItems)
{
    // Set first, so every record after the one where a short file ends keeps its no-file value.
    SetNoFileDefaults(s);
    try {
        ReadRecords(in, s, loadRecentItems);
    } catch (const IOException&) {
        // The file ends early: what it does not hold keeps its no-file value.
    }
}

void WritePrefsRecords(BinaryStream& out, const StoredSettings& s, const RecentItemsSaver& saveRecentItems)
{
    WriteZeroInt32s(out, kLeadingZeroInt32s);
    out.WritePString({});
    out.WritePString({});
    out.WriteBoolean(s.noUpdateCheck);
    out.WriteUInt32(Low32(s.lastUpdateCheckVersion));
    out.WriteBoolean(s.prefs10khz);
    out.WriteBoolean(s.prefs9khz);
    out.WriteUInt32(Low32(s.prefsDisplayWidth));
    out.WriteUInt32(Low32(s.prefsFreqWidth));
    out.WriteUInt32(Low32(s.prefsFftLengthIndex));
    WriteCountedText(out, s.customCarrierString);
    out.WriteUInt32(Low32(s.prefsSpeedupIndex));
    out.WriteDouble(s.ppm);
    out.WriteInt32(0);
    out.WriteDouble(s.prefsGraphingBinsWidthHz);
    out.WritePString(s.prefsMonitorDirectory);
    // A typed negative settle time would come back as a wait of years.
    out.WriteUInt32(uint32_t(std::clamp<int64_t>(s.prefsMonitorTime, 0, UINT32_MAX)));
    out.WriteBoolean(s.prefsDeleteFileAfterProcessing);
    out.WriteBoolean(s.prefsProcessDropOutsidePassband);
    out.WriteUInt32(Low32(s.prefsDataOffset));
    out.WriteDouble(s.prefsFrequencyWidth);
    out.WriteUInt32(Low32(s.prefsTimestampInterval));
    out.WriteBoolean(s.prefsAutoSetOutputFilename);
    out.WritePString(s.prefsSeparatorDecimal);
    out.WritePString(s.prefsSeparatorGroup);
    out.WriteInt32(255 - s.prefsTimestampColor.red());
    out.WriteInt32(255 - s.prefsTimestampColor.green());
    out.WriteInt32(255 - s.prefsTimestampColor.blue());
    out.WriteInt32(Low32Signed(s.prefsMaxDbSlider));
    out.WriteInt32(Low32Signed(s.prefsMinDbSlider));
    saveRecentItems(out);
    out.WriteBoolean(s.prefsDontWarnIqAlreadyProcessed);
    out.WriteBoolean(s.prefsRotateGraph);
    out.WriteBoolean(!s.prefsCheckNewVersion);
    out.WriteInt32(Low32Signed(s.prefsUtcOffset));
    out.WriteBoolean(s.prefsAutoCalcSampleRate);
    out.WriteUInt32(Low32(s.prefsSingleTraceWidth));
    out.WriteDouble(s.prefsBandwidthPercent);
    WriteZeroInt32s(out, kTrailingZeroInt32s);
}

void ReadPrefsFile(const QString& path, StoredSettings& s, const RecentItemsLoader& loadRecentItems)
{
    const QFileInfo info(path);
    // A missing file is no error: the no-file values apply.
    if (path.isEmpty() || !info.exists()) {
        SetNoFileDefaults(s);
        return;
    }
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    // Here, and before each later error, the no-file values are set before raising, so s never
    // holds a partly read state.
    if (!info.isFile()) {
        SetNoFileDefaults(s);
        throw IOException("Could not read " + shown + ": it is not a file");
    }
    auto file = std::make_unique<QFile>(path);
    // Kept because the stream takes ownership of the file; it is used afterwards to tell a disk
    // error from a short file.
    QFile* device = file.get();
    if (!device->open(QIODevice::ReadOnly)) {
        SetNoFileDefaults(s);
        throw IOException("Could not read " + shown + ": " + device->errorString().toStdString());
    }
    BinaryStream in(std::move(file));
    ReadPrefsRecords(in, s, loadRecentItems);
    // A short file reads as far as it goes; a disk that fails part-way is no short file.
    if (device->error() != QFileDevice::NoError)
        throw IOException("Could not read " + shown + ": " + device->errorString().toStdString());
}

void WritePrefsFile(const QString& path, const StoredSettings& s, const RecentItemsSaver& saveRecentItems)
{
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    // WritePath is empty when there is no preferences folder.
    if (path.isEmpty())
        throw IOException("Could not write the preferences file: there is no preferences folder");
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw IOException("Could not write " + shown + ": its folder cannot be made");
    WholeFileWriter file(path);
    // fail always throws, so nothing after a failing step runs and the file is never committed.
    const auto fail = [&](const QString& reason) {
        throw IOException("Could not write " + shown + ": " + reason.toStdString());
    };
    if (!file.Open())
        fail(file.Error());
    // The records are gathered in memory (some tens of KB) and handed over whole.
    auto buffer = std::make_unique<QBuffer>();
    // Kept for the same reason as device above: the stream owns the buffer, but its bytes are
    // still needed afterwards.
    QBuffer* records = buffer.get();
    records->open(QIODevice::WriteOnly);
    BinaryStream out(std::move(buffer));
    try {
        WritePrefsRecords(out, s, saveRecentItems);
    } catch (const IOException& e) {
        // An error from writing the records is raised again with the path in front of it.
        fail(QString::fromStdString(e.what()));
    }
    // Commit runs only after Write succeeds, because of the short-circuit.
    if (!file.Write(records->data()) || !file.Commit())
        fail(file.Error());
}
