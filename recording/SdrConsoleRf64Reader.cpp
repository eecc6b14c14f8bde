// SDR Console RF64 recordings: the settings are attribute text (key="value") in 16-bit
// little-endian characters near the start; the reader takes every second byte of the first
// 6000 as one character, which reads the low bytes of that text.
#include "recording/RecordingFileClass.h"

#include "platform/Numbers.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingDiagnostics.h"
#include "recording/SdrConsoleText.h"

#include <cmath>

namespace {
constexpr uint64_t kTextStart = 44;
constexpr uint64_t kTextLimit = 6000;
constexpr uint64_t kCountedHeader = 3000;
constexpr uint64_t kDataAfterTextEnd = 34;

// The start is cut to whole unsigned seconds before the UTC offset is added.
double WholeUtcSeconds(double v) { return double(ToUInt64(v)); }
} // namespace

void RecordingFileClass::OpenSdrRadio64File(const MemoryBlock& header)
{
    readerName = QStringLiteral("OpenSdrRadio64File");
    QString text;
    text.reserve(qsizetype(kTextLimit / 2));
    for (uint64_t off = kTextStart; off < kTextLimit && off < header.Size(); off += 2)
        text.append(QChar(header.UInt8Value(off)));

    const uint64_t textEnd = FindTextEnd(header);
    WriteDebugMessage(QStringLiteral("OpenSdrRadio64File end of text %1").arg(textEnd));
    data_len = SaturatingSub(RecordingStreamLength(*this), kCountedHeader);
    const SdrConsoleKeyLookup lookup{QStringLiteral("\""), 0, Qt::CaseInsensitive};
    SetSdrConsoleFields(*this, text, lookup, WholeUtcSeconds);
    dataStartPositon = SeekToDataStart(*this, textEnd + kDataAfterTextEnd);
    SetTitleInfo(QStringLiteral("SDR Console RF64"));
}
