// An FFT file opened for viewing: everything the viewer needs is read and checked before it
// is handed over, so a damaged file is refused whole, with one message that names it and the
// damage, and never leaves a viewer half switched to it.
#pragma once

#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "platform/Exceptions.h"
#include "platform/MemoryBlock.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct CheckedFftFile {
    std::shared_ptr<VirtualVolume> volume;
    QStringList channels;                    // channel files' names, in container order
    std::optional<TimestampData> timestamps; // absent only for a file without channels
};

namespace FftFileCheck {

// The file opened and checked: the container reads, "TIMESTAMP.DAT" is there (unless the
// file holds no channel) with a geometry a run can write, every byte of every channel file
// is present, and some channel holds whole lines of that width (a part line after the last
// is left unread). No result, and the message to show in *message, otherwise.
std::optional<CheckedFftFile> Open(const QString& path, QString* message);

// The file's "TIMESTAMP.DAT" checked as Open checks it: there, whole, and headed by widths a
// run writes. No result, and the damaged-file message (or the busy one) in *message, otherwise.
std::optional<TimestampData> ReadTimestamps(VirtualVolume& volume, QString* message);

// The children named, each checked as Open checks a channel: every byte of it there. No
// message when all are whole; otherwise the damaged-file message naming the file and the
// first child that is not (or the busy one). Reads no chunk's bytes.
QString ChildrenDamage(VirtualVolume& volume, const QStringList& names);

// What Open shows when the container itself does not open: the damaged-file or busy message
// for a file of ours, "Not a valid FFT file" for anything else.
QString OpenFailureMessage(const QString& path, const VirtualVolume::OpenFailure& failure);

// A channel's first lines, at most maxLines, read whole; no result and the damaged-file
// message when any byte of them cannot be read.
std::optional<MemoryBlock> LoadChannel(const VirtualFile& channel, int64_t displayWidth, uint64_t maxLines,
                                       QString* message);

// "NAME is damaged: WHAT", NAME being the file's name without its folder.
QString DamagedMessage(const QString& path, const QString& what);
QString BusyMessage(const QString& path);
// The damage an error of reading the container names: SQLite's own words where it spoke.
QString DamageOf(const IOException& error);
QString NotValidMessage();

// What a processing run can write; anything else in a header is damage.
bool UsableGeometry(uint32_t freqWidth, uint32_t displayWidth);

} // namespace FftFileCheck
