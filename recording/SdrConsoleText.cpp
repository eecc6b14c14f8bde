#include "recording/SdrConsoleText.h"

#include "platform/Numbers.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingDiagnostics.h"

namespace {
// Whole seconds of sample data: bytes / rate gives bytes per pair seconds, so divide by the
// bytes of one I/Q pair where the width is known.
int64_t SdrConsoleSeconds(uint64_t dataLen, double samplesPerSec, int64_t bits)
{
    const int64_t t = WholeSeconds(double(dataLen), samplesPerSec);
    switch (bits) {
    case 32: return t / 8;
    case 24: return t / 6;
    case 16: return t / 4;
    default: return t;
    }
}
} // namespace

void SetSdrConsoleFields(RecordingFileClass& rec, const QString& text, const SdrConsoleKeyLookup& lookup,
                         double (*startUtcSeconds)(double))
{
    const auto value = [&](const char* key) {
        const double v = FindAuxiKeyValue(text, QLatin1String(key) + lookup.keySuffix, lookup.skip, lookup.cs);
        WriteDebugMessage(QStringLiteral("%1 %2").arg(QLatin1String(key)).arg(v));
        return v;
    };
    rec.bits_per_sample = ToInt64(value("BitsPerSample="));
    rec.avg_bytes_per_sec = ToUInt64(value("BytesPerSecond="));
    rec.CenterFreq = value("RadioCenterFreq=");
    rec.samples_per_sec = value("SampleRate=");
    rec.Bandwidth = ToInt64(rec.samples_per_sec * 0.8);
    rec.startTimestamp = HeaderTimeToUnix(startUtcSeconds(value("UTCSeconds=")), rec.settings.prefsUtcOffset);
    rec.dt1 = DateFromUnix(rec.startTimestamp);
    rec.dt2 = CalendarDate(); // never set from the header
    rec.numberSeconds = SdrConsoleSeconds(rec.data_len, rec.samples_per_sec, rec.bits_per_sample);
    rec.endTimestamp = EndTimestampAfter(rec.startTimestamp, rec.numberSeconds);
}
