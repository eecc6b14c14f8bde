// Where the recording code's diagnostic lines go. Nothing is installed by default, so the
// lines are dropped; a caller that wants them (a probe, a debugging session) sets a sink.
#pragma once

#include <QString>

using RecordingDiagnosticSink = void (*)(const QString& line);

void SetRecordingDiagnosticSink(RecordingDiagnosticSink sink);
// True when a sink is installed, so costly lines can be skipped when nobody reads them.
bool RecordingDiagnosticsWanted();
void WriteDebugMessage(const QString& line);
