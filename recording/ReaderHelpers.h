// Building blocks shared by the recording readers. Everything here stays inside the header
// block it is given: a field that lies (partly) outside reads as absent (0, "" or false).
#pragma once

#include "platform/CalendarDate.h"
#include "platform/MemoryBlock.h"
#include "recording/RecordingFileClass.h"

#include <QString>
#include <cstdint>

// ---- Header block access -------------------------------------------------------------

// True when the length bytes from offset on all lie inside the block.
bool HeaderHas(const MemoryBlock& header, uint64_t offset, uint64_t length);
// The bytes from offset on as text, one character per byte (Latin-1); only the bytes inside.
QString HeaderText(const MemoryBlock& header, uint64_t offset, uint64_t length);
// The identifier at offset equals id, ignoring letter case; false when it lies outside.
bool HeaderIdIs(const MemoryBlock& header, uint64_t offset, const char* id);
// "data" at offset with its length field behind it, both inside the block.
bool HasDataChunkAt(const MemoryBlock& header, uint64_t offset);

// ---- Names -----------------------------------------------------------------------------

// Name tests ignore letter case.
bool BeginsWith(const QString& name, const QString& literal);
bool EndsWith(const QString& name, const QString& literal);

// ---- Arithmetic that cannot wrap or divide by zero -------------------------------------

// a - b, or 0 when b is larger.
uint64_t SaturatingSub(uint64_t a, uint64_t b);
// The truncated quotient amount / rate in whole seconds; 0 when the rate is 0 or the
// quotient is no finite number.
int64_t WholeSeconds(double amount, double rate);
// hours x 3600, with the hours held to a range that cannot overflow.
int64_t UtcOffsetSeconds(int64_t hours);
// A header Double that is not a finite number (garbage bytes) counts as 0.
double FiniteOrZero(double v);

// ---- WAV format chunk -------------------------------------------------------------------

// filelength = UInt32 at 4, samples_per_sec = UInt32 at 24, avg_bytes_per_sec = UInt32 at 28,
// bits_per_sample = UInt16 at 34.
void ReadWaveFormatFields(RecordingFileClass& rec, const MemoryBlock& header);
// Bytes a second of I/Q pairs: 4 bytes a pair for 16-bit samples, 6 for any other width.
uint64_t PairByteRate(double samplesPerSec, int64_t bitsPerSample);
// Bytes of one I/Q pair for the sample widths processing reads (4, 6 or 8 for 16, 24 or 32
// bits); 0 for any other.
uint32_t BytesPerPair(int64_t bitsPerSample);

// ---- Times ------------------------------------------------------------------------------
//
// One rule for every header time: a calendar date that is not a real date (month outside
// 1..12, day outside its month, hour outside 0..23, minute or second outside 0..59) counts as
// 1970-01-01 00:00:00, and a time that comes out before 1970-01-01 00:00:00 once the UTC
// offset is added is stored as 0. Times past the unsigned range are held at its top.

// A Windows SYSTEMTIME block: eight UInt16, of which day of week and milliseconds are unused.
struct SystemTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool IsValid() const;
};
SystemTime ReadSystemTime(const MemoryBlock& header, uint64_t offset);

// Calendar fields as a date without any time-zone conversion; the 1970 epoch when invalid.
CalendarDate HeaderDate(const SystemTime& fields);
// Unix seconds of the date, plus the UTC offset (hours); the result follows the rule above.
uint64_t HeaderTimeToUnix(const SystemTime& fields, int64_t utcOffsetHours);
// A count of Unix seconds plus the UTC offset, summed in double precision and then truncated
// (whole-number counts therefore give the same as summing in integers).
uint64_t HeaderTimeToUnix(double unixSeconds, int64_t utcOffsetHours);

// A date object for a Unix time, held inside the range a date can count.
CalendarDate DateFromUnix(uint64_t unixSeconds);
// start + seconds as a date, and as the 32-bit end time (low 32 bits; 0 before 1970).
CalendarDate DateAfter(uint64_t start, int64_t seconds);
uint32_t EndTimestampAfter(uint64_t start, int64_t seconds);
// end - start as a signed count (the 32-bit end widened without sign).
int64_t SecondsBetween(uint64_t start, uint32_t end);

// ---- Stream -----------------------------------------------------------------------------

// ReadStream.Position = dataStart + settings.prefsDataOffset (never below 0); returns the
// position read back. The caller stores it in dataStartPositon where its format does.
uint64_t SeekToDataStart(RecordingFileClass& rec, uint64_t dataStart);
// The length in bytes of the recording's open stream (NilObjectException when none).
uint64_t RecordingStreamLength(const RecordingFileClass& rec);
// The stream reaches the header's data length. Readers count that length from their data
// start or from earlier, so a file shorter than it was cut before its end.
bool HoldsHeaderDataLength(const RecordingFileClass& rec);

// ---- Refusal ----------------------------------------------------------------------------

// A reader that finds the recording unreadable after all: the record then names no reader, so
// the run's pre-run check, the run and the lists leave the recording out alike, and the
// message is asked for.
void RefuseRecording(RecordingFileClass& rec, const QString& message);

// ---- SDR Console key=value text ---------------------------------------------------------

// The number at the start of the (at most 15) characters that begin `skip` characters after
// the key's first occurrence in text. A key that does not occur counts as found at position 0
// (positions count from 1), so its value is read from position keyLength + skip.
double FindAuxiKeyValue(const QString& text, const QString& key, int skip,
                        Qt::CaseSensitivity cs = Qt::CaseSensitive);
// The first 16-bit word equal to 0 at an even offset from 576 up to 5076 that lies inside the
// block; 1044 when there is none.
uint64_t FindTextEnd(const MemoryBlock& header);
