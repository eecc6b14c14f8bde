/*
 * Reads and writes the Recent Items record. Both sides keep the count at or below kMaxRecentItems,
 * so every written record passes the reader's check.
 */
#include "app/RecentItemsRecord.h"

#include <algorithm>

bool ReadRecentItemsRecord(BinaryStream& in, QStringList& paths)
{
    const uint32_t count = in.ReadUInt32();
    // Refused before any path is read, so the stream stays just after the count.
    if (count > kMaxRecentItems)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        paths.append(in.ReadPString());
    return true;
}

void WriteRecentItemsRecord(BinaryStream& out, const QStringList& paths)
{
    // Paths beyond the 1000th, counted from the top, are left out.
    const auto count = uint32_t(std::min<qsizetype>(paths.size(), kMaxRecentItems));
    out.WriteUInt32(count);
    for (uint32_t i = 0; i < count; ++i)
        out.WritePString(paths[qsizetype(i)]);
}
