/*
 * Keeps one process-wide sink in an atomic function pointer; each line goes to it when set,
 * otherwise it is dropped.
 */
#include "recording/RecordingDiagnostics.h"

#include <atomic>

namespace {
std::atomic<RecordingDiagnosticSink> gSink{nullptr};
}

void SetRecordingDiagnosticSink(RecordingDiagnosticSink sink) { gSink.store(sink); }

bool RecordingDiagnosticsWanted() { return gSink.load() != nullptr; }

void WriteDebugMessage(const QString& line)
{
    if (auto sink = gSink.load())
        sink(line);
}
