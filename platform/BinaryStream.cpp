/*
 * Wraps an owned Qt device in a stream of typed reads and writes. Open and Create build the QFile,
 * and the header's typed helpers all pass through ReadExactly and Write here, which turn a short
 * read or a failed write into IOException. Position, Length and EndOfFile give 0 or true on a
 * closed stream instead of throwing. Strings carry a one-byte length, so WritePString first cuts
 * the text to 255 UTF-8 bytes with Utf8Prefix.
 */
#include "platform/BinaryStream.h"

#include <QFile>
#include <QFileInfo>

BinaryStream::BinaryStream(std::unique_ptr<QIODevice> device) : device_(std::move(device)) {}

BinaryStream::~BinaryStream() = default;

std::unique_ptr<BinaryStream> BinaryStream::Open(const QString& path, bool writable)
{
    // A pipe's open waits for a writer, a device may never end: only regular files open.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        return nullptr;
    return std::make_unique<BinaryStream>(std::move(file));
}

std::unique_ptr<BinaryStream> BinaryStream::Create(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    // ReadWrite creates the file when it is missing, and Truncate empties an existing one, so the
    // stream starts empty and can be read back after writing.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        return nullptr;
    return std::make_unique<BinaryStream>(std::move(file));
}

uint64_t BinaryStream::Position() const { return IsOpen() ? uint64_t(device_->pos()) : 0; }

void BinaryStream::SetPosition(uint64_t pos)
{
    // A position beyond what qint64 can hold is clamped to INT64_MAX before seeking.
    if (!IsOpen() || !device_->seek(qint64(std::min<uint64_t>(pos, INT64_MAX))))
        throw IOException("Could not seek in " + device_->objectName().toStdString());
}

uint64_t BinaryStream::Length() const { return IsOpen() ? uint64_t(device_->size()) : 0; }

bool BinaryStream::EndOfFile() const { return !IsOpen() || device_->atEnd(); }

bool BinaryStream::IsOpen() const { return device_ && device_->isOpen(); }

void BinaryStream::Close()
{
    if (IsOpen())
        device_->close();
}

void BinaryStream::Flush()
{
    // Only a file device is flushed; any other device, or a closed file, makes this a no-op.
    if (auto* f = qobject_cast<QFileDevice*>(device_.get()); f && f->isOpen() && !f->flush())
        throw IOException("Could not write " + f->fileName().toStdString());
}

QByteArray BinaryStream::Read(uint64_t count)
{
    if (!IsOpen())
        throw IOException("The stream is closed");
    // Clamping to the bytes left makes a request past the end return the remainder instead of
    // failing; a position past the end gives 0 remaining and an empty result.
    const uint64_t remaining = Length() > Position() ? Length() - Position() : 0;
    const uint64_t n = std::min(count, remaining);
    QByteArray out = device_->read(qint64(n));
    // Getting fewer bytes than were known to remain means the device failed, not that the file
    // ended.
    if (out.size() != qsizetype(n))
        throw IOException("Could not read " + std::to_string(n) + " bytes");
    return out;
}

QByteArray BinaryStream::ReadExactly(uint64_t count)
{
    QByteArray out = Read(count);
    // Read may come up short at the end of the file; here that is an error.
    if (uint64_t(out.size()) != count)
        throw IOException("Unexpected end of file");
    return out;
}

QString BinaryStream::ReadPString()
{
    // The single length byte limits a string to 255 bytes.
    const uint8_t len = ReadUInt8();
    return QString::fromUtf8(ReadExactly(len));
}

void BinaryStream::Write(const QByteArray& bytes)
{
    if (!IsOpen() || device_->write(bytes) != bytes.size())
        throw IOException("Could not write to the file");
}

void BinaryStream::WritePString(const QString& text)
{
    const QByteArray bytes = Utf8Prefix(text, 255);
    WriteUInt8(uint8_t(bytes.size()));
    Write(bytes);
}

QByteArray Utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // Example: maxBytes 4 and "abcé" give the 5 bytes 61 62 63 C3 A9; bytes[4] is A9, a
    // continuation, so cut steps back to 3 and "abc" is returned.
    int cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}
