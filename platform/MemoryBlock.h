// A contiguous byte buffer with typed access at a byte offset and a settable byte order.
// Reads outside the block give 0 (or the part of a text that lies inside), so a reader
// working on a short header can never touch memory past its end.
#pragma once

#include "platform/ByteOrder.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(size_t size) : bytes_(size, 0) {}
    explicit MemoryBlock(const QByteArray& data) : bytes_(data.begin(), data.end()) {}

    bool LittleEndian = true;

    size_t Size() const { return bytes_.size(); }
    void Resize(size_t size) { bytes_.resize(size, 0); }
    unsigned char* Data() { return bytes_.data(); }
    const unsigned char* Data() const { return bytes_.data(); }
    bool Contains(uint64_t offset, uint64_t length) const
    {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    template <typename T>
    T Get(uint64_t offset) const
    {
        if (!Contains(offset, sizeof(T)))
            return T{};
        return byteorder::load<T>(bytes_.data() + offset, LittleEndian);
    }
    template <typename T>
    bool Put(uint64_t offset, T value)
    {
        if (!Contains(offset, sizeof(T)))
            return false;
        byteorder::store<T>(bytes_.data() + offset, value, LittleEndian);
        return true;
    }

    uint8_t UInt8Value(uint64_t o) const { return Get<uint8_t>(o); }
    uint16_t UInt16Value(uint64_t o) const { return Get<uint16_t>(o); }
    uint32_t UInt32Value(uint64_t o) const { return Get<uint32_t>(o); }
    uint64_t UInt64Value(uint64_t o) const { return Get<uint64_t>(o); }
    int16_t Int16Value(uint64_t o) const { return Get<int16_t>(o); }
    int32_t Int32Value(uint64_t o) const { return Get<int32_t>(o); }
    int64_t Int64Value(uint64_t o) const { return Get<int64_t>(o); }
    float SingleValue(uint64_t o) const { return Get<float>(o); }
    double DoubleValue(uint64_t o) const { return Get<double>(o); }

    // The bytes from offset on, at most length of them, as raw bytes.
    QByteArray StringValue(uint64_t offset, uint64_t length) const
    {
        if (offset >= bytes_.size())
            return {};
        const uint64_t n = std::min<uint64_t>(length, bytes_.size() - offset);
        return QByteArray(reinterpret_cast<const char*>(bytes_.data() + offset), qsizetype(n));
    }

private:
    std::vector<unsigned char> bytes_;
};
