// SDR Console WAV recordings: an 18-byte format chunk, then an "auxi" chunk of at least 1414
// bytes whose content is key=value text in 16-bit characters, then the data chunk. The sample
// start is found behind the end of that text, not at the data chunk.
#include "recording/RecordingFileClass.h"

#include "recording/ReaderHelpers.h"
#include "recording/RecordingDiagnostics.h"
#include "recording/SdrConsoleText.h"

namespace {
constexpr uint64_t kTextStart = 44;
constexpr uint64_t kDataAfterTextEnd = 78;
constexpr int64_t kShortestAuxi = 1414;

double UtcSecondsAsRead(double v) { return v; }
} // namespace

void RecordingFileClass::OpenSdrRadioFile(const MemoryBlock& header, int64_t chunkLength)
{
    readerName = QStringLiteral("OpenSdrRadioFile");
    // The data chunk header must lie inside the header block; one beyond it counts as wrong.
    if (chunkLength < 0 || !HasDataChunkAt(header, uint64_t(chunkLength) + 46)) {
        RefuseRecording(*this, QStringLiteral("Bad data chunk ID"));
        return;
    }
    const uint64_t auxi = uint64_t(chunkLength);
    data_len = header.UInt32Value(auxi + 50);
    WriteDebugMessage(QStringLiteral("auxi length %1, data length %2").arg(auxi).arg(data_len));

    // The text starts with the upper half of the length field; an odd length drops the last byte.
    QString text;
    text.reserve(qsizetype(auxi / 2 + 1));
    for (uint64_t off = kTextStart; off <= auxi + kTextStart; off += 2)
        text.append(QChar(header.UInt16Value(off)));

    const uint64_t textEnd = FindTextEnd(header);
    WriteDebugMessage(QStringLiteral("end of text %1").arg(textEnd));
    const SdrConsoleKeyLookup lookup{QString(), chunkLength > kShortestAuxi ? 1 : 0, Qt::CaseSensitive};
    SetSdrConsoleFields(*this, text, lookup, UtcSecondsAsRead);
    dataStartPositon = SeekToDataStart(*this, textEnd + kDataAfterTextEnd);
    SetTitleInfo(QStringLiteral("SDR Console"));
}
