// Deleting a file that no other program is using. On Linux the file is held with a write
// lease for the moment of the delete: the kernel grants one only while no other open file
// description refers to the file, and while it is held any other open waits. A file another
// program still writes (a recorder that paused) is therefore never deleted under it. Where a
// lease cannot be taken (another owner without the lease capability, a network or FUSE file
// system, another system) nobody can tell, and the file stays.
#pragma once

#include "platform/FileIdentity.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// Deletes path when it is a regular file, still the file `opened` (none: nothing to compare
// with, so it stays), `length` bytes long and last modified at `modified` (to the
// millisecond), and no other open file refers to it, this program's own included. Returns why
// it stays, or "" once it is deleted.
QString DeleteIfNoOneElseHasItOpen(const QString& path, uint64_t length, const QDateTime& modified,
                                   const std::optional<FileIdentity>& opened);
