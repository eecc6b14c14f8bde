// WinRadio ".ddc" recordings are recognised but not read: nothing of the record is set.
#include "recording/RecordingFileClass.h"

#include "recording/RecordingDiagnostics.h"

void RecordingFileClass::OpenWinRadio(const MemoryBlock& header, const QString&)
{
    readerName = QStringLiteral("OpenWinRadio");
    if (!RecordingDiagnosticsWanted())
        return;
    for (uint64_t i = 0; i <= 200; ++i) {
        const uint8_t b = header.UInt8Value(i);
        WriteDebugMessage(QStringLiteral("%1 %2 %3").arg(i).arg(b).arg(QChar(b)));
    }
}
