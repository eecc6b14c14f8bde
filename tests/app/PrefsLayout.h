// The preferences file as the tests expect it, built field by field and independently of the
// writer, with the end offset and the read-back value of every record.
#pragma once

#include "app/StoredSettings.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

// One record of the expected layout: its name, the byte offset where it ends, and how to read its
// value from settings for comparison.
struct PrefsRecord {
    const char* name;
    qsizetype end; // offset just past the record
    // The record's value as read back; null for records that hold nothing.
    std::function<QVariant(const StoredSettings&, const QStringList& recent)> value;
};

// Builds the expected file by appending fields in order; each End call closes everything appended
// since the previous End as one record, so records are contiguous and cover the whole array.
class PrefsLayout {
public:
    QByteArray bytes;
    std::vector<PrefsRecord> records;

    // Returns the end of the first record with that name, so for the repeated "recent path"
    // records it gives the first path's end; -1 when no record has the name.
    qsizetype EndOf(const char* name) const
    {
        for (const auto& r : records)
            if (std::strcmp(r.name, name) == 0)
                return r.end;
        return -1;
    }
    // A record starts where the one before it ends, since records are contiguous, and the first
    // starts at 0; "reserved text 1" starts at 400, after the leading zeros.
    qsizetype StartOf(const char* name) const
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (std::strcmp(records[i].name, name) == 0)
                return i == 0 ? 0 : records[i - 1].end;
        return -1;
    }

    void U8(uint8_t v) { bytes.append(char(v)); }
    // Numbers are written big-endian: a U32 of 200 appends 00 00 00 C8.
    void U32(uint32_t v) { Raw(qToBigEndian(v)); }
    void I32(int32_t v) { Raw(qToBigEndian(v)); }
    // Copies the double's bits into an integer so they can be swapped and appended unchanged, NaN
    // included.
    void F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Raw(qToBigEndian(bits));
    }
    // One length byte, then the UTF-8 bytes; the cast keeps only the low 8 bits of the length,
    // which is why texts must fit.
    void Short(const QString& text)
    {
        const QByteArray b = text.toUtf8();
        U8(uint8_t(b.size()));
        bytes.append(b);
    }
    void Zeros(int n) { bytes.append(QByteArray(n, '\0')); }
    // Must follow the record's bytes directly, because it takes the current size as the record's
    // end; records that hold nothing get no value function.
    void End(const char* name, std::function<QVariant(const StoredSettings&, const QStringList&)> value = {})
    {
        records.push_back({name, bytes.size(), std::move(value)});
    }

private:
    // Appends the value's bytes as they lie in memory, which the callers have already put in
    // big-endian order.
    template <typename T>
    void Raw(T v)
    {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
};

// Reads one member as a QVariant and ignores the recent list.
#define PREFS_FIELD(member) [](const StoredSettings& s, const QStringList&) { return QVariant::fromValue(s.member); }

// Texts must fit their length byte; the tests choose them so.
inline PrefsLayout ExpectedPrefsLayout(const StoredSettings& s, const QStringList& recent)
{
    PrefsLayout L;
    L.Zeros(400);
    L.End("leading zeros");
    L.Short({});
    L.End("reserved text 1");
    L.Short({});
    L.End("reserved text 2");
    L.U8(s.noUpdateCheck);
    L.End("noUpdateCheck", PREFS_FIELD(noUpdateCheck));
    L.U32(uint32_t(s.lastUpdateCheckVersion));
    L.End("lastUpdateCheckVersion", PREFS_FIELD(lastUpdateCheckVersion));
    L.U8(s.prefs10khz);
    L.End("prefs10khz", PREFS_FIELD(prefs10khz));
    L.U8(s.prefs9khz);
    L.End("prefs9khz", PREFS_FIELD(prefs9khz));
    L.U32(uint32_t(s.prefsDisplayWidth));
    L.End("prefsDisplayWidth", PREFS_FIELD(prefsDisplayWidth));
    L.U32(uint32_t(s.prefsFreqWidth));
    L.End("prefsFreqWidth", PREFS_FIELD(prefsFreqWidth));
    L.U32(uint32_t(s.prefsFftLengthIndex));
    L.End("prefsFftLengthIndex", PREFS_FIELD(prefsFftLengthIndex));
    // Unlike the Short texts, the custom text has a four-byte length, so it may exceed 255 bytes,
    // as the 20000-character case needs.
    const QByteArray custom = s.customCarrierString.toUtf8();
    L.U32(uint32_t(custom.size()));
    L.bytes.append(custom);
    L.End("customCarrierString", PREFS_FIELD(customCarrierString));
    L.U32(uint32_t(s.prefsSpeedupIndex));
    L.End("prefsSpeedupIndex", PREFS_FIELD(prefsSpeedupIndex));
    L.F64(s.ppm);
    L.End("ppm", PREFS_FIELD(ppm));
    L.I32(0);
    L.End("reserved Int32");
    L.F64(s.prefsGraphingBinsWidthHz);
    L.End("prefsGraphingBinsWidthHz", PREFS_FIELD(prefsGraphingBinsWidthHz));
    L.Short(s.prefsMonitorDirectory);
    L.End("prefsMonitorDirectory", PREFS_FIELD(prefsMonitorDirectory));
    // Worked: -3 is written as 0 and 2^32 as 4294967295.
    L.U32(uint32_t(std::clamp<int64_t>(s.prefsMonitorTime, 0, UINT32_MAX))); // stored clamped
    L.End("prefsMonitorTime", PREFS_FIELD(prefsMonitorTime));
    L.U8(s.prefsDeleteFileAfterProcessing);
    L.End("prefsDeleteFileAfterProcessing", PREFS_FIELD(prefsDeleteFileAfterProcessing));
    L.U8(s.prefsProcessDropOutsidePassband);
    L.End("prefsProcessDropOutsidePassband", PREFS_FIELD(prefsProcessDropOutsidePassband));
    L.U32(uint32_t(s.prefsDataOffset));
    L.End("prefsDataOffset", PREFS_FIELD(prefsDataOffset));
    L.F64(s.prefsFrequencyWidth);
    L.End("prefsFrequencyWidth", PREFS_FIELD(prefsFrequencyWidth));
    L.U32(uint32_t(s.prefsTimestampInterval));
    L.End("prefsTimestampInterval", PREFS_FIELD(prefsTimestampInterval));
    L.U8(s.prefsAutoSetOutputFilename);
    L.End("prefsAutoSetOutputFilename", PREFS_FIELD(prefsAutoSetOutputFilename));
    L.Short(s.prefsSeparatorDecimal);
    L.End("prefsSeparatorDecimal", PREFS_FIELD(prefsSeparatorDecimal));
    L.Short(s.prefsSeparatorGroup);
    L.End("prefsSeparatorGroup", PREFS_FIELD(prefsSeparatorGroup));
    // The colour is stored inverted, so white writes three zero Int32s; it is compared on reading
    // back by its #rrggbb name.
    L.I32(255 - s.prefsTimestampColor.red());
    L.I32(255 - s.prefsTimestampColor.green());
    L.I32(255 - s.prefsTimestampColor.blue());
    L.End("prefsTimestampColor",
          [](const StoredSettings& v, const QStringList&) { return QVariant(v.prefsTimestampColor.name()); });
    L.I32(int32_t(s.prefsMaxDbSlider));
    L.I32(int32_t(s.prefsMinDbSlider));
    // Both sliders form one record, so a cut between them leaves both at their no-file values.
    L.End("dB sliders", [](const StoredSettings& v, const QStringList&) {
        return QVariant(QVariantList{qlonglong(v.prefsMaxDbSlider), qlonglong(v.prefsMinDbSlider)});
    });
    // The count is a record of its own, followed by one "recent path" record per path, so a cut
    // can fall between paths.
    L.U32(uint32_t(recent.size()));
    L.End("recent count");
    for (const QString& path : recent) {
        L.Short(path);
        L.End("recent path");
    }
    L.U8(s.prefsDontWarnIqAlreadyProcessed);
    L.End("prefsDontWarnIqAlreadyProcessed", PREFS_FIELD(prefsDontWarnIqAlreadyProcessed));
    L.U8(s.prefsRotateGraph);
    L.End("prefsRotateGraph", PREFS_FIELD(prefsRotateGraph));
    // Stored negated: true writes 0.
    L.U8(!s.prefsCheckNewVersion);
    L.End("prefsCheckNewVersion", PREFS_FIELD(prefsCheckNewVersion));
    L.I32(int32_t(s.prefsUtcOffset));
    L.End("prefsUtcOffset", PREFS_FIELD(prefsUtcOffset));
    L.U8(s.prefsAutoCalcSampleRate);
    L.End("prefsAutoCalcSampleRate", PREFS_FIELD(prefsAutoCalcSampleRate));
    L.U32(uint32_t(s.prefsSingleTraceWidth));
    L.End("prefsSingleTraceWidth", PREFS_FIELD(prefsSingleTraceWidth));
    L.F64(s.prefsBandwidthPercent);
    L.End("prefsBandwidthPercent", PREFS_FIELD(prefsBandwidthPercent));
    // 40000 trailing zeros end the file; with empty texts and no paths the total is 40519 bytes.
    L.Zeros(40000);
    L.End("trailing zeros");
    return L;
}

#undef PREFS_FIELD

// Every setting set to a value that no fix-up touches and that differs from its no-file value.
inline StoredSettings DistinctSettings()
{
    // Texts stay short enough for one length byte, and every value reads back unchanged, as the
    // round-trip test checks.
    StoredSettings s;
    s.noUpdateCheck = true;
    s.lastUpdateCheckVersion = 2060001;
    s.prefs10khz = false;
    s.prefs9khz = true;
    s.prefsDisplayWidth = 2048;
    s.prefsFreqWidth = 500;
    s.prefsFftLengthIndex = 5;
    s.customCarrierString = QStringLiteral("585, 603\n1440");
    s.prefsSpeedupIndex = 2;
    s.ppm = -1.25;
    s.prefsGraphingBinsWidthHz = 7.5;
    s.prefsMonitorDirectory = QStringLiteral("/data/recordings");
    s.prefsMonitorTime = 30;
    s.prefsDeleteFileAfterProcessing = true;
    s.prefsProcessDropOutsidePassband = true;
    s.prefsDataOffset = 512;
    s.prefsFrequencyWidth = 125.5;
    s.prefsTimestampInterval = 15;
    s.prefsAutoSetOutputFilename = true;
    s.prefsSeparatorDecimal = QStringLiteral(",");
    s.prefsSeparatorGroup = QStringLiteral(";");
    s.prefsTimestampColor = QColor(10, 200, 30);
    s.prefsMaxDbSlider = 150;
    s.prefsMinDbSlider = 90;
    s.prefsDontWarnIqAlreadyProcessed = true;
    s.prefsRotateGraph = true;
    s.prefsCheckNewVersion = false;
    s.prefsUtcOffset = -5;
    s.prefsAutoCalcSampleRate = true;
    s.prefsSingleTraceWidth = 3;
    s.prefsBandwidthPercent = 80;
    return s;
}
