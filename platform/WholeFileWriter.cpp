/*
 * Replaces a file through QSaveFile only on a successful commit. Bytes collect in held_ until
 * hold_ is reached, then Drain hands them to the unbuffered file, and Commit drains, flushes,
 * syncs and renames. Failed keeps the first reason, drops held bytes, cancels the save file and
 * releases the claim taken in Open, so every later Write or Commit returns false.
 */
#include "platform/WholeFileWriter.h"

#include "platform/FileIdentity.h"
#include "platform/FileReference.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

WholeFileWriter::WholeFileWriter(const QString& path, qsizetype hold) : file_(path), hold_(hold) {}

WholeFileWriter::~WholeFileWriter() = default;

bool WholeFileWriter::Failed(const QString& reason)
{
    // Only the first reason is kept, so a caller's Fail after a write error leaves the write
    // error's reason.
    if (error_.isEmpty())
        error_ = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    held_.clear();
    // After cancelWriting the save file never replaces the target, so the old file stays.
    if (file_.isOpen())
        file_.cancelWriting();
    claim_.Release();
    return false;
}

bool WholeFileWriter::Open()
{
    const QString path = file_.fileName();
    if (IsSpecialFile(path))
        return Failed(QStringLiteral("a file of that name is there and is not a regular file"));
    // QSaveFile puts its new file in place of the file the name's links lead to.
    claim_ = OutputClaim(SavedPath(path));
    if (!claim_.Taken())
        return Failed(QStringLiteral("it is being written by a processing run"));
    // Unbuffered: the writer holds bytes back itself, so that every write to the file, the
    // last one too, is one it checks.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failed(file_.errorString());
    adapter_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

bool WholeFileWriter::Drain()
{
    qsizetype done = 0;
    // A short write is no failure; the next one, on a full disk, fails with the reason.
    while (done < held_.size()) {
        const qint64 n = file_.write(held_.constData() + done, held_.size() - done);
        if (n <= 0)
            return Failed(file_.errorString());
        done += qsizetype(n);
    }
    held_.clear();
    return true;
}

bool WholeFileWriter::Write(const QByteArray& bytes)
{
    if (!error_.isEmpty() || !file_.isOpen())
        return false;
    held_ += bytes;
    // With hold 0 every write drains at once. With 65536, writes of 10 KiB stay held until the
    // total reaches 65536 bytes.
    return held_.size() < hold_ || Drain();
}

QIODevice& WholeFileWriter::Device() { return adapter_; }

qint64 WholeFileWriter::Adapter::writeData(const char* data, qint64 len)
{
    // The whole length or -1, which the device's caller sees as a write error.
    return owner_.Write(QByteArray(data, qsizetype(len))) ? len : -1;
}

void WholeFileWriter::Fail(const QString& reason) { Failed(reason); }

bool WholeFileWriter::Commit()
{
    // Drain writes the held tail first; a failed Drain has already recorded why.
    if (!error_.isEmpty() || !file_.isOpen() || !Drain())
        return false;
    if (const QString reason = FlushToDisk(file_); !reason.isEmpty())
        return Failed(reason);
    if (!file_.commit())
        return Failed(file_.errorString());
    // Released only after the rename, so the place stays claimed until the new file is there.
    claim_.Release();
    return true;
}

QString FlushToDisk(QFileDevice& file)
{
    if (!file.flush())
        return file.errorString();
    // flush only hands bytes to the kernel; fdatasync puts the data on disk before the rename
    // makes it visible.
    if (::fdatasync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

QString CouldNotWriteMessage(const QString& path, const QString& reason)
{
    const QString name = FileReference(path).Name();
    if (reason.isEmpty())
        return QStringLiteral("Could not write ") + name + QStringLiteral(", perhaps it is open in another application?");
    return QStringLiteral("Could not write ") + name + QStringLiteral(": ") + reason;
}
