/*
 * Gives one named child of a container file-like operations by looking its name up in the volume's
 * ChunkStore on each call. The id found goes to a ChildDevice, which is wrapped as a binary or
 * text stream. Create calls first empty or make the child, while Open calls return nullptr for a
 * missing one. CopyFileTo moves chunks between two stores in batches.
 */
#include "fftfile/VirtualFile.h"

#include "fftfile/ChildDevice.h"
#include "fftfile/ChunkStore.h"
#include "fftfile/VirtualVolume.h"
#include "platform/Exceptions.h"

VirtualFile::VirtualFile(std::shared_ptr<VirtualVolume> volume, const QString& name)
    : volume_(std::move(volume)), name_(name)
{
}

bool VirtualFile::Exists() const { return volume_->Store().Find(name_).has_value(); }

int64_t VirtualFile::Length() const
{
    const auto id = volume_->Store().Find(name_);
    // A negative stored length reads as 0.
    return id ? std::max<int64_t>(volume_->Store().Length(*id), 0) : 0;
}

bool VirtualFile::IsWhole(int64_t* length) const
{
    const auto id = volume_->Store().Find(name_);
    if (!id)
        return false;
    const ChunkStore::Extent extent = volume_->Store().ExtentOf(*id);
    // *length is left untouched unless the child is whole.
    if (length && extent.Whole())
        *length = extent.stored;
    return extent.Whole();
}

void VirtualFile::Delete() const
{
    if (const auto id = volume_->Store().Find(name_))
        volume_->Store().Remove(*id);
}

void VirtualFile::Replace(const QByteArray& bytes) const
{
    volume_->Store().Replace(name_, bytes.constData(), bytes.size());
}

std::unique_ptr<QIODevice> VirtualFile::OpenDevice(int64_t id, bool writable) const
{
    auto device = std::make_unique<ChildDevice>(volume_, id, name_);
    // Unbuffered, so each read and write goes straight to the ChildDevice rather than through a
    // QIODevice buffer.
    device->open((writable ? QIODevice::ReadWrite : QIODevice::ReadOnly) | QIODevice::Unbuffered);
    return device;
}

int64_t VirtualFile::CreateOrEmpty() const
{
    ChunkStore& store = volume_->Store();
    if (const auto id = store.Find(name_)) {
        // Emptying keeps the id, and with it the child's place in the order.
        store.Truncate(*id);
        return *id;
    }
    return store.CreateChild(name_);
}

std::unique_ptr<BinaryStream> VirtualFile::CreateBinaryFile() const
{
    return std::make_unique<BinaryStream>(OpenDevice(CreateOrEmpty(), true));
}

std::unique_ptr<BinaryStream> VirtualFile::OpenAsBinaryFile(bool writable) const
{
    const auto id = volume_->Store().Find(name_);
    if (!id)
        return nullptr;
    return std::make_unique<BinaryStream>(OpenDevice(*id, writable));
}

std::unique_ptr<ChildTextStream> VirtualFile::CreateTextFile() const
{
    return std::make_unique<ChildTextStream>(OpenDevice(CreateOrEmpty(), true));
}

std::unique_ptr<ChildTextStream> VirtualFile::OpenAsTextFile() const
{
    const auto id = volume_->Store().Find(name_);
    if (!id)
        return nullptr;
    return std::make_unique<ChildTextStream>(OpenDevice(*id, false));
}

void VirtualFile::CopyFileTo(const VirtualFile& destination) const
{
    ChunkStore& from = volume_->Store();
    ChunkStore& to = destination.volume_->Store();
    const auto source = from.Find(name_);
    if (!source)
        throw IOException("Could not copy " + name_.toStdString() + ": it does not exist");
    // Checked before anything is created, so an existing destination is never emptied or removed.
    if (to.Find(destination.name_))
        throw IOException("Could not copy " + name_.toStdString() + ": " + destination.name_.toStdString()
                          + " already exists");
    const int64_t length = from.Length(*source);
    const int64_t target = to.CreateChild(destination.name_);
    // A few chunks at a time, holding one container's lock at a time: a child can be
    // larger than memory, and two copies in opposite directions must not deadlock.
    try {
        for (int64_t next = 0;;) {
            // Reads up to 16 chunks from chunk key next onward. The loop resumes after the last
            // key returned, so gaps between keys are stepped over.
            const auto chunks = from.ReadChunks(*source, next, 16);
            if (chunks.empty())
                break;
            to.PutChunks(target, chunks);
            next = chunks.back().first + 1;
        }
        // The length read before the loop is set after it, so the copy reports the source's stored
        // length and not what its chunks alone would give.
        to.SetLength(target, length);
    } catch (const IOException&) {
        try {
            // A failed removal is swallowed, so the caller sees the copy's own error.
            to.Remove(target);
        } catch (const IOException&) {
        }
        throw;
    }
}
