// The preferences file "Quimbrel Prefs": a fixed sequence of big-endian fields with nothing
// that describes them. Records in order:
//   400 zero bytes; two reserved short texts; noUpdateCheck; lastUpdateCheckVersion (UInt32);
//   prefs10khz; prefs9khz; prefsDisplayWidth, prefsFreqWidth, prefsFftLengthIndex (UInt32);
//   customCarrierString (UInt32 byte count + UTF-8); prefsSpeedupIndex (UInt32); ppm (Double);
//   reserved Int32; prefsGraphingBinsWidthHz (Double); prefsMonitorDirectory (short text);
//   prefsMonitorTime (UInt32); prefsDeleteFileAfterProcessing; prefsProcessDropOutsidePassband;
//   prefsDataOffset (UInt32); prefsFrequencyWidth (Double); prefsTimestampInterval (UInt32);
//   prefsAutoSetOutputFilename; prefsSeparatorDecimal, prefsSeparatorGroup (short texts);
//   255 - red, green, blue of prefsTimestampColor (Int32 each); prefsMaxDbSlider,
//   prefsMinDbSlider (Int32); Recent Items; prefsDontWarnIqAlreadyProcessed; prefsRotateGraph;
//   not prefsCheckNewVersion; prefsUtcOffset (Int32); prefsAutoCalcSampleRate;
//   prefsSingleTraceWidth (UInt32); prefsBandwidthPercent (Double); 40000 zero bytes.
// Booleans are one byte, short texts one length byte and that many bytes.
#pragma once

#include "app/StoredSettings.h"
#include "platform/BinaryStream.h"

#include <QString>
#include <functional>

inline const QString kPrefsFileName = QStringLiteral("Quimbrel Prefs");

// Where the file is read from and written to.
struct PrefsLocation {
    QString programFolder;     // beside the executable
    QString preferencesFolder; // the user's preferences folder

    static PrefsLocation Default();
    // The program folder's file when one is there, otherwise the preferences folder's.
    QString ReadPath() const;
    QString WritePath() const;
};

// Reads the Recent Items record at the stream's position. Returns false when it refuses the
// record, as the records behind it can then not be found.
using RecentItemsLoader = std::function<bool(BinaryStream&)>;
using RecentItemsSaver = std::function<void(BinaryStream&)>;

// The values that apply when there is no file.
void SetNoFileDefaults(StoredSettings& s);

// Sets the no-file values, then reads the records over them. A short or damaged file leaves
// every record from the first one that cannot be read at its no-file value; never raises
// for the file's contents.
void ReadPrefsRecords(BinaryStream& in, StoredSettings& s, const RecentItemsLoader& loadRecentItems);
// Raises IOException when a write does not land.
void WritePrefsRecords(BinaryStream& out, const StoredSettings& s, const RecentItemsSaver& saveRecentItems);

// The whole file. ReadPrefsFile sets the no-file values when there is nothing at path and
// raises IOException, with the reason, when what is there cannot be read (a folder, a file the
// user may not read, a disk error part-way). WritePrefsFile replaces the file only once it is
// completely written and synced (the previous one stays byte for byte on any failure), making
// the folder when needed, and raises IOException with the reason when that fails.
void ReadPrefsFile(const QString& path, StoredSettings& s, const RecentItemsLoader& loadRecentItems);
void WritePrefsFile(const QString& path, const StoredSettings& s, const RecentItemsSaver& saveRecentItems);
