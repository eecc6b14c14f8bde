// A reference to one root child of a container, by name. It may name a child that does
// not exist (yet); every call looks the name up afresh. Streams opened on a child stay
// bound to that child: deleting it makes their later reads and writes raise IOException.
#pragma once

#include "fftfile/ChildTextStream.h"
#include "platform/BinaryStream.h"

#include <QString>
#include <cstdint>
#include <memory>

class VirtualVolume;

class VirtualFile {
public:
    VirtualFile(std::shared_ptr<VirtualVolume> volume, const QString& name);

    const QString& Name() const { return name_; }
    const std::shared_ptr<VirtualVolume>& Volume() const { return volume_; }
    bool Exists() const;
    // 0 when the child does not exist; never more than the child's chunks hold.
    int64_t Length() const;
    // Every byte of the child's stored length is held, without a hole; false when the
    // child does not exist. A whole child's length goes to *length. IOException when the
    // container cannot be read.
    bool IsWhole(int64_t* length = nullptr) const;
    // Nothing happens when the child does not exist.
    void Delete() const;
    // Deletes the child and creates it anew holding bytes, in one step (ChunkStore::Replace).
    void Replace(const QByteArray& bytes) const;

    // Creates the child, or empties it where it exists (it keeps its place in the order);
    // the stream reads and writes from position 0. IOException on failure.
    std::unique_ptr<BinaryStream> CreateBinaryFile() const;
    // nullptr when the child does not exist.
    std::unique_ptr<BinaryStream> OpenAsBinaryFile(bool writable = false) const;
    // UTF-8 text streams, created and opened the same way.
    std::unique_ptr<ChildTextStream> CreateTextFile() const;
    std::unique_ptr<ChildTextStream> OpenAsTextFile() const;

    // Copies this child's bytes into a new child of destination's container (or of this
    // one) under destination's name. IOException when this child does not exist, the
    // destination already exists, or the copy fails (a partial copy is removed).
    void CopyFileTo(const VirtualFile& destination) const;

private:
    std::unique_ptr<QIODevice> OpenDevice(int64_t id, bool writable) const;
    int64_t CreateOrEmpty() const;

    std::shared_ptr<VirtualVolume> volume_;
    QString name_;
};
