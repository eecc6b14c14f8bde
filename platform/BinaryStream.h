// Typed reads and writes on a file, big-endian unless told otherwise.
// A read that cannot be completed, or a write that does not land, raises IOException.
#pragma once

#include "platform/ByteOrder.h"
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>

class BinaryStream {
public:
    // Takes an already open device (a file, a buffer, a container child).
    explicit BinaryStream(std::unique_ptr<QIODevice> device);
    ~BinaryStream();
    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;

    // nullptr when the file cannot be opened.
    static std::unique_ptr<BinaryStream> Open(const QString& path, bool writable = false);
    static std::unique_ptr<BinaryStream> Create(const QString& path);

    bool LittleEndian = false;

    uint64_t Position() const;
    void SetPosition(uint64_t pos);
    uint64_t Length() const;
    bool EndOfFile() const;
    bool IsOpen() const;
    void Close();
    void Flush();
    QIODevice* Device() { return device_.get(); }

    // Up to count bytes from the position; shorter at the end of the file.
    QByteArray Read(uint64_t count);
    // Exactly count bytes, or IOException.
    QByteArray ReadExactly(uint64_t count);

    template <typename T>
    T ReadValue()
    {
        const QByteArray b = ReadExactly(sizeof(T));
        return byteorder::load<T>(reinterpret_cast<const unsigned char*>(b.constData()), LittleEndian);
    }
    uint8_t ReadUInt8() { return ReadValue<uint8_t>(); }
    uint16_t ReadUInt16() { return ReadValue<uint16_t>(); }
    uint32_t ReadUInt32() { return ReadValue<uint32_t>(); }
    uint64_t ReadUInt64() { return ReadValue<uint64_t>(); }
    int8_t ReadInt8() { return ReadValue<int8_t>(); }
    int16_t ReadInt16() { return ReadValue<int16_t>(); }
    int32_t ReadInt32() { return ReadValue<int32_t>(); }
    int64_t ReadInt64() { return ReadValue<int64_t>(); }
    float ReadSingle() { return ReadValue<float>(); }
    double ReadDouble() { return ReadValue<double>(); }
    bool ReadBoolean() { return ReadUInt8() != 0; }
    // One length byte, then that many bytes of UTF-8.
    QString ReadPString();

    void Write(const QByteArray& bytes);
    template <typename T>
    void WriteValue(T v)
    {
        unsigned char b[sizeof(T)];
        byteorder::store<T>(b, v, LittleEndian);
        Write(QByteArray(reinterpret_cast<const char*>(b), sizeof(T)));
    }
    void WriteUInt8(uint8_t v) { WriteValue(v); }
    void WriteUInt16(uint16_t v) { WriteValue(v); }
    void WriteUInt32(uint32_t v) { WriteValue(v); }
    void WriteUInt64(uint64_t v) { WriteValue(v); }
    void WriteInt8(int8_t v) { WriteValue(v); }
    void WriteInt16(int16_t v) { WriteValue(v); }
    void WriteInt32(int32_t v) { WriteValue(v); }
    void WriteInt64(int64_t v) { WriteValue(v); }
    void WriteSingle(float v) { WriteValue(v); }
    void WriteDouble(double v) { WriteValue(v); }
    void WriteBoolean(bool v) { WriteUInt8(v ? 1 : 0); }
    // Cut at a UTF-8 character boundary so the length byte equals the bytes that follow.
    void WritePString(const QString& text);

private:
    std::unique_ptr<QIODevice> device_;
};

// The UTF-8 bytes of text, cut to at most maxBytes without splitting a character.
QByteArray Utf8Prefix(const QString& text, int maxBytes);
