// Stand-ins for the name-described readers until they land: they recognise nothing.
#include "recording/RecordingFileClass.h"

// Empty bodies leave readerName as OpenFile cleared it, yet OpenFile still stops at the name
// route. UnreadableReason then reports such files as unreadable.
void RecordingFileClass::OpenSdrSharpBasebandRecorderFile(const MemoryBlock&, const QString&, const QString&) {}
void RecordingFileClass::OpenSdrSharpFile(const MemoryBlock&, const QString&) {}
void RecordingFileClass::OpenGqrxFile(const MemoryBlock&, const QString&) {}
void RecordingFileClass::OpenKiwiSDRFile(const MemoryBlock&, const QString&) {}
void RecordingFileClass::OpenSdrppFile(const MemoryBlock&, const QString&) {}
void RecordingFileClass::OpenSDRconnectFile(const MemoryBlock&, const QString&, const QString&) {}
