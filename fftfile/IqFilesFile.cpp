#include "fftfile/IqFilesFile.h"

#include "fftfile/VirtualVolume.h"

#include <QBuffer>

namespace IqFilesFile {

void Write(VirtualVolume& volume, const std::vector<IqFileRecord>& records)
{
    auto stream = volume.Child(Name).CreateBinaryFile();
    WriteCount(*stream, uint32_t(std::min<size_t>(records.size(), UINT32_MAX)));
    for (const auto& r : records)
        WriteRecord(*stream, r);
    stream->Close();
}

void WriteCount(BinaryStream& stream, uint32_t count) { stream.WriteUInt32(count); }

void WriteRecord(BinaryStream& stream, const IqFileRecord& record)
{
    stream.WritePString(record.path);
    stream.WriteDouble(record.start);
    stream.WriteDouble(record.end);
}

std::optional<std::vector<IqFileRecord>> Read(VirtualVolume& volume)
{
    auto stream = volume.Child(Name).OpenAsBinaryFile();
    if (!stream)
        return std::nullopt;
    // In one read, of no more than the stored count of the longest records can use: field
    // by field, every value would be a few queries of the container.
    QByteArray head = stream->Read(4);
    if (head.size() == 4) {
        const uint64_t count = byteorder::load<uint32_t>(reinterpret_cast<const unsigned char*>(head.constData()), false);
        head += stream->Read(count * (1 + 255 + 16));
    }
    auto bytes = std::make_unique<QBuffer>();
    bytes->setData(head);
    bytes->open(QIODevice::ReadOnly);
    BinaryStream whole(std::move(bytes));
    return Read(whole);
}

std::vector<IqFileRecord> Read(BinaryStream& stream)
{
    auto remaining = [&] { return stream.Length() - std::min(stream.Position(), stream.Length()); };
    std::vector<IqFileRecord> out;
    if (remaining() < 4)
        return out;
    const uint32_t count = stream.ReadUInt32();
    // Each record takes at least 17 bytes, so a false count cannot make this loop long.
    for (uint32_t i = 0; i < count && remaining() >= 17; ++i) {
        const uint8_t length = stream.ReadUInt8();
        if (remaining() < uint64_t(length) + 16)
            break;
        IqFileRecord r;
        r.path = QString::fromUtf8(stream.ReadExactly(length));
        r.start = stream.ReadDouble();
        r.end = stream.ReadDouble();
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace IqFilesFile
