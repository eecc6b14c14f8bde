// The Recent Items record inside the preferences file: a UInt32 count, then one short text
// per entry, top entry first.
#pragma once

#include "platform/BinaryStream.h"

#include <QStringList>

inline constexpr uint32_t kMaxRecentItems = 1000;

// Appends the stored paths to paths. A count of 0 reads nothing; a count above
// kMaxRecentItems is refused (nothing read, false). A short file raises IOException.
bool ReadRecentItemsRecord(BinaryStream& in, QStringList& paths);
// Writes at most kMaxRecentItems paths, so the record always reads back.
void WriteRecentItemsRecord(BinaryStream& out, const QStringList& paths);
