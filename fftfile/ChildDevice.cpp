/*
 * Gives Qt a random-access device over one container child by passing every size query, read and
 * write to the volume's chunk store, with the child's id and the position QIODevice keeps. Store
 * failures stop here: size reports 0, and reads and writes return -1 with the exception's text as
 * the error string.
 */
#include "fftfile/ChildDevice.h"

#include "fftfile/ChunkStore.h"
#include "fftfile/VirtualVolume.h"
#include "platform/Exceptions.h"

ChildDevice::ChildDevice(std::shared_ptr<VirtualVolume> volume, int64_t id, const QString& name)
    : volume_(std::move(volume)), id_(id)
{
    setObjectName(name);
}

qint64 ChildDevice::size() const
{
    try {
        // Length gives -1 for a child that is gone, and the clamp turns that into an empty device.
        return std::max<int64_t>(volume_->Store().Length(id_), 0);
    } catch (const IOException&) {
        return 0;
    }
}

// Exceptions must not cross Qt's frames: failures become -1 and the error text, which
// BinaryStream turns back into IOException.
qint64 ChildDevice::readData(char* data, qint64 maxSize)
{
    try {
        return volume_->Store().Read(id_, pos(), data, maxSize);
    } catch (const IOException& e) {
        setErrorString(QString::fromStdString(e.what()));
        return -1;
    }
}

qint64 ChildDevice::writeData(const char* data, qint64 maxSize)
{
    try {
        volume_->Store().Write(id_, pos(), data, maxSize);
        return maxSize;
    } catch (const IOException& e) {
        setErrorString(QString::fromStdString(e.what()));
        return -1;
    }
}
