// A QIODevice over one container child, so BinaryStream and QTextStream work on it as on
// a file. Random access; seeking past the end and writing there leaves zero bytes between.
#pragma once

#include <QIODevice>
#include <cstdint>
#include <memory>

class VirtualVolume;

class ChildDevice : public QIODevice {
public:
    ChildDevice(std::shared_ptr<VirtualVolume> volume, int64_t id, const QString& name);

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    std::shared_ptr<VirtualVolume> volume_;
    int64_t id_;
};
