/*
 * Shared helpers for the recording readers, written as stateless free functions over a MemoryBlock
 * header, a RecordingFileClass and plain numbers. Identifier tests call MemoryBlock::Contains
 * before they read. The time helpers chain together: ReadSystemTime gives the fields, HeaderDate
 * checks them, HeaderTimeToUnix adds the UTC offset, and DateFromUnix, DateAfter and
 * EndTimestampAfter hold the results inside the date range and the 32-bit range.
 */
#include "recording/ReaderHelpers.h"

#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/UserMessage.h"

#include <cmath>
#include <cstring>
#include <limits>

bool HeaderHas(const MemoryBlock& header, uint64_t offset, uint64_t length)
{
    return header.Contains(offset, length);
}

QString HeaderText(const MemoryBlock& header, uint64_t offset, uint64_t length)
{
    return QString::fromLatin1(header.StringValue(offset, length));
}

bool HeaderIdIs(const MemoryBlock& header, uint64_t offset, const char* id)
{
    const uint64_t n = std::strlen(id);
    if (!header.Contains(offset, n))
        return false;
    return HeaderText(header, offset, n).compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

bool HasDataChunkAt(const MemoryBlock& header, uint64_t offset)
{
    // HeaderIdIs covers the four id bytes; the 8-byte check adds the length field behind them, so
    // offset 72 needs bytes 72..79 inside the block.
    return HeaderIdIs(header, offset, "data") && header.Contains(offset, 8);
}

bool BeginsWith(const QString& name, const QString& literal)
{
    return name.startsWith(literal, Qt::CaseInsensitive);
}

bool EndsWith(const QString& name, const QString& literal)
{
    return name.endsWith(literal, Qt::CaseInsensitive);
}

uint64_t SaturatingSub(uint64_t a, uint64_t b)
{
    return a > b ? a - b : 0;
}

int64_t WholeSeconds(double amount, double rate)
{
    if (rate == 0)
        return 0;
    const double q = amount / rate;
    // A NaN amount, or a quotient that overflows to infinity (such as 1e308 / 1e-10), gives 0
    // rather than reaching ToInt64.
    return std::isfinite(q) ? ToInt64(q) : 0;
}

int64_t UtcOffsetSeconds(int64_t hours)
{
    // A million years of hours is more than any date can use and keeps the product small.
    constexpr int64_t kLimit = int64_t(1) << 33;
    // 2^33 hours times 3600 is about 3.1e13 seconds, far inside int64, so the product cannot
    // overflow; INT64_MAX hours becomes 8589934592 hours, which is 30923764531200 seconds.
    if (hours > kLimit)
        hours = kLimit;
    if (hours < -kLimit)
        hours = -kLimit;
    return hours * 3600;
}

double FiniteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

void ReadWaveFormatFields(RecordingFileClass& rec, const MemoryBlock& header)
{
    rec.filelength = header.UInt32Value(4);
    rec.samples_per_sec = header.UInt32Value(24);
    rec.avg_bytes_per_sec = header.UInt32Value(28);
    rec.bits_per_sample = header.UInt16Value(34);
}

uint64_t PairByteRate(double samplesPerSec, int64_t bitsPerSample)
{
    // For example, 48000 samples a second gives 192000 bytes a second at 16 bits and 288000 at 24.
    return ToUInt64(samplesPerSec * (bitsPerSample == 16 ? 4 : 6));
}

uint32_t BytesPerPair(int64_t bitsPerSample)
{
    switch (bitsPerSample) {
    case 16: return 4;
    case 24: return 6;
    case 32: return 8;
    default: return 0;
    }
}

bool SystemTime::IsValid() const
{
    if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return false;
    // February is given 29 days here; the leap test below then rejects the 29th in non-leap years.
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1])
        return false;
    // Gregorian rule: 1900 is not a leap year (it divides by 100 but not by 400), while 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

SystemTime ReadSystemTime(const MemoryBlock& header, uint64_t offset)
{
    SystemTime t;
    t.year = header.UInt16Value(offset);
    t.month = header.UInt16Value(offset + 2);
    // The word at offset +4 is the day of week and is skipped, so the day comes from +6.
    t.day = header.UInt16Value(offset + 6);
    t.hour = header.UInt16Value(offset + 8);
    t.minute = header.UInt16Value(offset + 10);
    t.second = header.UInt16Value(offset + 12);
    return t;
}

CalendarDate HeaderDate(const SystemTime& f)
{
    if (!f.IsValid())
        return CalendarDate::FromUnix(0);
    return CalendarDate::FromFields(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

uint64_t HeaderTimeToUnix(const SystemTime& fields, int64_t utcOffsetHours)
{
    return HeaderTimeToUnix(double(HeaderDate(fields).UnixSeconds()), utcOffsetHours);
}

uint64_t HeaderTimeToUnix(double unixSeconds, int64_t utcOffsetHours)
{
    // ToUInt64 stores NaN and negative sums as 0 and holds huge ones at the top.
    return ToUInt64(unixSeconds + double(UtcOffsetSeconds(utcOffsetHours)));
}

// The largest Unix time whose count since 1904 still fits a signed 64-bit number.
static constexpr int64_t kMaxDateUnix = std::numeric_limits<int64_t>::max() - CalendarDate::kUnixTo1904;

CalendarDate DateFromUnix(uint64_t unixSeconds)
{
    // Capping at kMaxDateUnix keeps both the int64 cast and the date's count since 1904 from
    // overflowing; every larger value maps to that cap.
    return CalendarDate::FromUnix(int64_t(std::min<uint64_t>(unixSeconds, uint64_t(kMaxDateUnix))));
}

static __int128 SumOf(uint64_t start, int64_t seconds)
{
    // __int128 holds any uint64 plus any int64 exactly, even UINT64_MAX + INT64_MAX, so the sum
    // cannot wrap before the range checks.
    return __int128(start) + __int128(seconds);
}

CalendarDate DateAfter(uint64_t start, int64_t seconds)
{
    const __int128 s = SumOf(start, seconds);
    if (s < 0)
        return CalendarDate::FromUnix(0);
    return DateFromUnix(s > __int128(kMaxDateUnix) ? uint64_t(kMaxDateUnix) : uint64_t(s));
}

uint32_t EndTimestampAfter(uint64_t start, int64_t seconds)
{
    const __int128 s = SumOf(start, seconds);
    // Sums of 2^32 or more keep only their low 32 bits, so 4294967296 + 5 gives 5.
    return s < 0 ? 0 : uint32_t(uint64_t(s));
}

int64_t SecondsBetween(uint64_t start, uint32_t end)
{
    // The difference runs from about -1.8e19 to 4.3e9, and only the low end can leave int64; start
    // UINT64_MAX with end 0 gives INT64_MIN.
    const __int128 d = __int128(end) - __int128(start);
    if (d < __int128(std::numeric_limits<int64_t>::min()))
        return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

uint64_t SeekToDataStart(RecordingFileClass& rec, uint64_t dataStart)
{
    if (!rec.ReadStream)
        throw NilObjectException("The recording has no open stream");
    const int64_t offset = rec.settings.prefsDataOffset;
    uint64_t pos = dataStart;
    // -(offset + 1) + 1 forms the magnitude without negating INT64_MIN; offset -10 subtracts 9 + 1
    // = 10, and the result stops at 0.
    if (offset < 0)
        pos = SaturatingSub(dataStart, uint64_t(-(offset + 1)) + 1);
    else
        pos = dataStart > UINT64_MAX - uint64_t(offset) ? UINT64_MAX : dataStart + uint64_t(offset);
    rec.ReadStream->SetPosition(pos);
    return rec.ReadStream->Position();
}

uint64_t RecordingStreamLength(const RecordingFileClass& rec)
{
    if (!rec.ReadStream)
        throw NilObjectException("The recording has no open stream");
    return rec.ReadStream->Length();
}

bool HoldsHeaderDataLength(const RecordingFileClass& rec)
{
    // A missing stream counts as too short here, whereas RecordingStreamLength throws.
    return rec.ReadStream && rec.ReadStream->Length() >= rec.data_len;
}

void RefuseRecording(RecordingFileClass& rec, const QString& message)
{
    rec.readerName.clear();
    ShowMessage(message);
}

double FindAuxiKeyValue(const QString& text, const QString& key, int skip, Qt::CaseSensitivity cs)
{
    // p counts from 1; a missing key gives p = 0, so the value starts at keyLength + skip.
    const qsizetype p = text.indexOf(key, 0, cs) + 1;
    // With text "Rate=48000", key "Rate=" and skip 0, indexOf gives 0, so p = 1 and start = 1 + 5
    // + 0 - 1 = 5, which reads 48000.
    const qsizetype start = p + key.size() + skip - 1;
    // A negative skip or a start past the text yields 0.
    if (start < 0 || start >= text.size())
        return 0.0;
    return LeadingNumber(text.mid(start, 15));
}

uint64_t FindTextEnd(const MemoryBlock& header)
{
    // Only even offsets are tested, matching 16-bit characters; a block that ends before a zero
    // word falls through to 1044.
    for (uint64_t off = 576; off <= 5076 && header.Contains(off, 2); off += 2) {
        if (header.UInt16Value(off) == 0)
            return off;
    }
    return 1044;
}
