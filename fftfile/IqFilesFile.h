// "IQFILES.DAT": the recordings of a run. Big-endian: UInt32 count, then per recording
// its path behind a one-byte length (cut at a UTF-8 character boundary), its start and
// its end time as Doubles (Unix seconds).
#pragma once

#include "platform/BinaryStream.h"

#include <QString>
#include <optional>
#include <vector>

class VirtualVolume;

struct IqFileRecord {
    QString path;
    double start = 0;
    double end = 0;
    bool operator==(const IqFileRecord&) const = default;
};

namespace IqFilesFile {

inline const QString Name = QStringLiteral("IQFILES.DAT");

// Writes the whole child, replacing one that exists.
void Write(VirtualVolume& volume, const std::vector<IqFileRecord>& records);
// The same in steps, for a writer that opens each recording as it goes.
void WriteCount(BinaryStream& stream, uint32_t count);
void WriteRecord(BinaryStream& stream, const IqFileRecord& record);

// No result when the child does not exist. Whole records only, at most the stored count:
// a child shorter than its count claims gives the records it holds.
std::optional<std::vector<IqFileRecord>> Read(VirtualVolume& volume);
std::vector<IqFileRecord> Read(BinaryStream& stream);

} // namespace IqFilesFile
