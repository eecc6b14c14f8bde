/*
 * Tests the fixed-layout data children of a container: the recordings list, the timestamp child,
 * channel line files and notes. Each is written through its file class, checked byte for byte
 * against the child's raw bytes, then read back. Each fixture test gets a fresh scratch folder
 * with a new container in it. The readers are also fed cut, short or garbage children and must
 * return the whole records they find, or no result when the child is absent. The notes tests open
 * a second connection on the same path to show what has been committed.
 */
#include "FftTestSupport.h"

#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/NotesFile.h"
#include "fftfile/TimestampFile.h"

namespace {

class DatFiles : public ::testing::Test {
protected:
    ScratchDir dir;
    // Member order matters: dir is declared first, so the folder exists before the container is
    // created inside it.
    std::shared_ptr<VirtualVolume> v = VirtualVolume::Create(dir.Path("dat.fft"));
};

TEST_F(DatFiles, IqFilesHoldsTheRunsRecordingsByteForByte)
{
    const std::vector<IqFileRecord> records{{"/iq/r1.wav", 1700000000, 1700003600},
                                            {"/iq/r2.wav", 1700003700, 1700007300}};
    IqFilesFile::Write(*v, records);
    const QByteArray expected = QByteArray::fromHex("00000002"
                                                    "0A2F69712F72312E776176"
                                                    "41D954FC40000000"
                                                    "41D954FFC4000000"
                                                    "0A2F69712F72322E776176"
                                                    "41D954FFDD000000"
                                                    "41D9550361000000");
    // 4 + 2 × (1 + 10 + 16): the four-byte count, then for each record a length byte, ten path
    // bytes and sixteen bytes for its two times.
    EXPECT_EQ(expected.size(), 58);
    EXPECT_EQ(ReadAll(v->Child("IQFILES.DAT")), expected);
    EXPECT_EQ(IqFilesFile::Read(*v), records);
}

TEST_F(DatFiles, IqFilesPathsStopAtTheLengthByteOnACharacterBoundary)
{
    // 255 bytes, the most one length byte can count.
    const QString exact = "/" + QString(254, 'p');
    const QString tooLong = "/" + QString(199, 'q') + QString(40, QChar(0x20AC));  // 1 + 199 + 120 bytes
    IqFilesFile::Write(*v, {{exact, 1, 2}, {tooLong, 3, 4}, {"/last", 5, 6}});
    const QByteArray bytes = ReadAll(v->Child("IQFILES.DAT"));
    // The first record's length byte follows the four-byte count.
    EXPECT_EQ(uchar(bytes[4]), 0xFF);
    const auto back = IqFilesFile::Read(*v);
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[0].path, exact);
    // 255 bytes would split a three-byte character: 254 are kept, and the length byte says so.
    EXPECT_EQ((*back)[1].path, tooLong.left(1 + 199 + 18));
    // The second record's length byte comes after the count, the first record's length byte, its
    // 255 path bytes and its sixteen time bytes.
    EXPECT_EQ(uchar(bytes[4 + 1 + 255 + 16]), 254);
    EXPECT_EQ((*back)[2], (IqFileRecord{"/last", 5, 6}));
}

TEST_F(DatFiles, IqFilesReaderKeepsOnlyWholeRecords)
{
    // Twenty bytes: a length byte, three path bytes and sixteen time bytes, so left(12) cuts
    // inside the times.
    const QByteArray record = QByteArray::fromHex("032F6161") + QByteArray(16, '\x40');
    struct Case {
        const char* what;
        QByteArray bytes;
        size_t records;
    } cases[] = {
        {"no bytes", {}, 0},
        {"half a count", QByteArray::fromHex("0000"), 0},
        {"no recordings", QByteArray::fromHex("00000000"), 0},
        {"count above the records", QByteArray::fromHex("00000005") + record + record, 2},
        {"huge count, garbage", QByteArray::fromHex("FFFFFFFF") + QByteArray(3000, '\xFF'), 3000 / 272},
        {"record cut in its times", QByteArray::fromHex("00000002") + record + record.left(12), 1},
        {"record cut in its path", QByteArray::fromHex("00000001") + QByteArray::fromHex("FF2F"), 0},
        {"count below the records", QByteArray::fromHex("00000001") + record + record, 1},
    };
    // The reader yields at most the stated count and only whole records. With a huge count, each
    // 0xFF length byte asks for 1 + 255 + 16 = 272 bytes, so 3000 bytes hold eleven whole records.
    // An empty or half-written count gives an empty list, not a failure.
    for (const auto& c : cases) {
        // Each case overwrites the same child, so no bytes carry over between cases.
        WriteChild(*v, IqFilesFile::Name, c.bytes);
        const auto records = IqFilesFile::Read(*v);
        ASSERT_TRUE(records) << c.what;
        EXPECT_EQ(records->size(), c.records) << c.what;
    }
    // An absent child gives no result, unlike an empty child, which gives an empty list.
    v->Child(IqFilesFile::Name).Delete();
    EXPECT_FALSE(IqFilesFile::Read(*v));
}

TEST_F(DatFiles, TimestampHeaderAndEntries)
{
    // The width 200.0 and the display width make the header. Each WriteUInt32 then appends one
    // four-byte entry.
    auto s = TimestampFile::Create(*v, 200.0, 1024);
    for (uint32_t t : {1700000000u, 1700000005u, 1700000010u, 1700000016u})
        s->WriteUInt32(t);
    EXPECT_EQ(ReadAll(v->Child("TIMESTAMP.DAT")),
              QByteArray::fromHex("000000C8000004006553F1006553F1056553F10A6553F110"));
    const auto data = TimestampFile::Read(*v);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->freqWidth, 200u);
    EXPECT_EQ(data->displayWidth, 1024u);
    ASSERT_EQ(data->Count(), 4u);
    EXPECT_EQ(data->Time(3), 1700000016u);
    // Asking one past the last entry returns 0 rather than failing.
    EXPECT_EQ(data->Time(4), 0u);

    // Creating again replaces the child, and the fractional width 12.5 is stored as 12.
    TimestampFile::Create(*v, 12.5, 2000);
    EXPECT_EQ(TimestampFile::Read(*v)->freqWidth, 12u);
}

TEST_F(DatFiles, TimestampReaderOnShortChildren)
{
    struct Case {
        qsizetype length;
        bool present;
        uint64_t entries;
    } cases[] = {{0, false, 0}, {7, false, 0}, {8, true, 0}, {8 + 4 * 3 + 2, true, 3}, {8 + 4 * 5, true, 5}};
    // Below eight bytes there is no header and so no result. At 8 + 14 bytes the trailing two
    // bytes of a partial entry are ignored, leaving 3 entries.
    for (const auto& c : cases) {
        WriteChild(*v, TimestampFile::Name, Pattern(c.length));
        const auto data = TimestampFile::Read(*v);
        ASSERT_EQ(data.has_value(), c.present) << c.length;
        if (data) {
            EXPECT_EQ(data->Count(), c.entries) << c.length;
            // Index Count is one past the end and reads as 0.
            EXPECT_EQ(data->Time(c.entries), 0u);
        }
    }
    v->Child(TimestampFile::Name).Delete();
    EXPECT_FALSE(TimestampFile::Read(*v));
}

TEST_F(DatFiles, ChannelLinesGoToTheirPlaceAndReadBackWhole)
{
    // A line holds width int16 values, 6 bytes here, so line n starts at byte n × 6.
    const int width = 3;
    auto s = ChannelFile::Create(*v, "00531.000");
    const int16_t line0[width] = {-32767, 0, 258};
    const int16_t line2[width] = {1, -2, 32767};
    ChannelFile::WriteLine(*s, 2, width, line2);
    ChannelFile::WriteLine(*s, 0, width, line0);
    s->Write(QByteArray("\x01\x02\x03", 3));  // stray bytes where line 1 goes
    // Overwrites the three stray bytes, so the middle line ends up holding line2's values.
    ChannelFile::WriteLine(*s, 1, width, line2);
    s->SetPosition(s->Length());
    s->Write(QByteArray("\x05\x06\x07", 3));  // a partial line at the end

    EXPECT_EQ(ReadAll(v->Child("00531.000")),
              QByteArray::fromHex("0180" "0000" "0201" "0100" "FEFF" "FF7F" "0100" "FEFF" "FF7F" "050607"));
    // 21 bytes at width 3 make three whole lines of 6 bytes; the three-byte tail is dropped.
    const MemoryBlock lines = ChannelFile::ReadLines(v->Child("00531.000"), width);
    ASSERT_EQ(lines.Size(), 3u * width * 2);
    EXPECT_EQ(lines.Int16Value(0), -32767);
    EXPECT_EQ(lines.Int16Value(4), 258);
    EXPECT_EQ(lines.Int16Value((2 * width + 2) * 2), 32767);
    // A zero width and an absent child both give an empty block.
    EXPECT_EQ(ChannelFile::ReadLines(v->Child("00531.000"), 0).Size(), 0u);
    EXPECT_EQ(ChannelFile::ReadLines(v->Child("absent"), width).Size(), 0u);
}

TEST(ChannelFileLines, CountsWholeLinesOnly)
{
    struct Case {
        int64_t length, width;
        uint64_t lines;
    } cases[] = {{0, 1024, 0}, {2047, 1024, 0}, {2048, 1024, 1}, {2048 * 16374 + 3, 1024, 16374},
                 {100, 0, 0},  {100, -5, 0},     {1, 1, 0},       {-4, 1, 0}};
    // A line is width × 2 bytes: 2047 bytes hold no 1024-wide line, and 2048 × 16374 + 3 hold
    // exactly 16374. A zero or negative width or length gives 0, as does one byte at width 1.
    for (const auto& c : cases)
        EXPECT_EQ(ChannelFile::LineCount(c.length, c.width), c.lines) << c.length << " / " << c.width;
}

TEST_F(DatFiles, NotesAreReplacedWholeAndCommitted)
{
    // No notes child exists yet, so there is no result.
    EXPECT_FALSE(NotesFile::Read(*v));
    NotesFile::Write(*v, "A long first note \u00e9\u20ac\nwith two lines");
    // The shorter text replaces the whole child; no tail of the longer first note survives.
    NotesFile::Write(*v, "short");
    EXPECT_EQ(NotesFile::Read(*v), QString("short"));
    // A fresh connection reads the same text, so each Write has been committed.
    EXPECT_EQ(NotesFile::Read(*VirtualVolume::Open(dir.Path("dat.fft"))), QString("short"));
}

TEST_F(DatFiles, NotesSavedBetweenARunsRecordsWaitForItsCommit)
{
    NotesFile::Write(*v, "old");
    auto line = v->Child("CH1").CreateBinaryFile();
    v->SetCommitOnWrite(false); // a run is writing a line across its channels
    // Stays uncommitted while commit-on-write is off.
    line->WriteUInt32(7);
    // This notes write does not commit either; it waits together with the line.
    NotesFile::Write(*v, "new");
    // Another connection sees what was last committed: the old notes, no part of the line.
    const auto other = VirtualVolume::Open(dir.Path("dat.fft"));
    EXPECT_EQ(NotesFile::Read(*other), QString("old"));
    EXPECT_FALSE(other->Child("CH1").Exists());
    other->Close();
    // One Flush commits both the new notes and the line.
    v->Flush();
    const auto after = VirtualVolume::Open(dir.Path("dat.fft"));
    EXPECT_EQ(NotesFile::Read(*after), QString("new"));
    EXPECT_EQ(after->ChildNames().last(), NotesFile::Name); // deleted and made anew: last in the order
}

} // namespace
