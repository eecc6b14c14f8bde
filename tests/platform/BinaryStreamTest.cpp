/*
 * Checks BinaryStream over an in-memory QBuffer: byte order, which can be switched at any point,
 * short reads, and length-prefixed strings. Also checks MemoryBlock's rule that reads past its end
 * give zero rather than failing.
 */
#include "platform/BinaryStream.h"
#include "platform/MemoryBlock.h"

#include <QBuffer>
#include <gtest/gtest.h>

// The QBuffer writes straight into *bytes, so bytes must outlive the stream, and the test can
// inspect what was written.
static std::unique_ptr<BinaryStream> BufferStream(QByteArray* bytes)
{
    auto buf = std::make_unique<QBuffer>(bytes);
    buf->open(QIODevice::ReadWrite);
    return std::make_unique<BinaryStream>(std::move(buf));
}

TEST(BinaryStream, BigEndianByDefaultAndLittleOnRequest)
{
    QByteArray bytes;
    auto s = BufferStream(&bytes);
    s->WriteUInt32(0x01020304);
    s->LittleEndian = true;
    s->WriteUInt16(0x0506);
    s->WriteDouble(1.5);
    // The first four bytes are big endian, written before the switch, and the next two are little
    // endian. The double's eight bytes are only checked by reading them back.
    EXPECT_EQ(bytes.left(6), QByteArray("\x01\x02\x03\x04\x06\x05", 6));
    s->SetPosition(0);
    s->LittleEndian = false;
    EXPECT_EQ(s->ReadUInt32(), 0x01020304u);
    s->LittleEndian = true;
    EXPECT_EQ(s->ReadUInt16(), 0x0506);
    EXPECT_EQ(s->ReadDouble(), 1.5);
    EXPECT_TRUE(s->EndOfFile());
}

TEST(BinaryStream, ShortReadsRaiseAndReadReturnsWhatIsLeft)
{
    QByteArray bytes("\x00\x01\x02", 3);
    auto s = BufferStream(&bytes);
    // Read hands back the three bytes that are there when ten are asked for. ReadUInt32 from
    // offset 1, with two bytes left, throws instead.
    EXPECT_EQ(s->Read(10).size(), 3);
    s->SetPosition(1);
    EXPECT_THROW(s->ReadUInt32(), IOException);
}

TEST(BinaryStream, PStringIsCutAtACharacterBoundary)
{
    QByteArray bytes;
    auto s = BufferStream(&bytes);
    const QString longName = QString(254, u'a') + QString::fromUtf8("\xc3\xa9\xc3\xa9"); // 254 + 4 bytes
    s->WritePString(longName);
    EXPECT_EQ(uchar(bytes[0]), 254); // the two-byte é would straddle 255
    EXPECT_EQ(bytes.size(), 255);
    s->SetPosition(0);
    EXPECT_EQ(s->ReadPString(), QString(254, u'a'));

    // A length byte of 5 with only two bytes after it throws rather than returning a short string.
    QByteArray truncated("\x05" "ab", 3);
    auto t = BufferStream(&truncated);
    EXPECT_THROW(t->ReadPString(), IOException);
}

TEST(MemoryBlock, ReadsOutsideTheBlockGiveZero)
{
    MemoryBlock mb(QByteArray("\x01\x00\x00\x00\x02", 5));
    // Reads default to little endian, and a four-byte value needs all four bytes inside the block.
    // Offset 1 reads 00 00 00 02 as 0x02000000, offsets 2 and 3 give 0, and an offset near the top
    // of uint64 does not wrap round. StringValue, by contrast, returns the two bytes that exist.
    EXPECT_EQ(mb.UInt32Value(0), 1u);
    EXPECT_EQ(mb.UInt32Value(1), 0x02000000u);
    EXPECT_EQ(mb.UInt32Value(2), 0u);
    EXPECT_EQ(mb.UInt32Value(3), 0u);
    EXPECT_EQ(mb.UInt32Value(UINT64_MAX - 1), 0u);
    EXPECT_EQ(mb.StringValue(3, 100), QByteArray("\x00\x02", 2));
    mb.LittleEndian = false;
    EXPECT_EQ(mb.UInt32Value(0), 0x01000000u);
}
