#include "processing/DirectCsvRules.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/FrequencyListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class FrequencyList : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(FrequencyList, ReadsEveryLineAsANumberWhateverItsLineEnd)
{
    struct Case {
        QByteArray bytes;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"", {}},
        {"999.0000\n531.5000\n", {999, 531.5}},
        {"999.0000\n531.5000", {999, 531.5}},           // no line end after the last line
        {"999\r\n\r\n531.5\r\n", {999, 0, 531.5}},      // a blank line reads 0 in its place
        {"heading\n 600 \n600 kHz\n1,5\n", {0, 600, 600, 1}},
        {"600\r700\r", {600, 700}},                   // CR alone ends a line too
        {"600\r\r700", {600, 0, 700}},
        {"1\r\n2\r3\n4", {1, 2, 3, 4}},               // the three line ends mixed
        {"\xEF\xBB\xBF" "531\n", {531}},              // a byte-order mark is no part of the first line
    };
    for (const Case& c : cases) {
        const auto values = ReadFrequencyList(Write("list.txt", c.bytes));
        ASSERT_TRUE(values) << c.bytes.constData();
        EXPECT_EQ(*values, c.values) << c.bytes.constData();
    }
}

// Editors save "Unicode" lists as UTF-16 or UTF-32 with a byte-order mark; the mark decides.
TEST_F(FrequencyList, TheByteOrderMarkGivesTheEncoding)
{
    const QString text = QStringLiteral("\uFEFF531\r\n540 kHz\r\n549\r\n");
    const struct {
        QStringConverter::Encoding encoding;
        const char* name;
    } encodings[] = {
        {QStringConverter::Utf8, "UTF-8"},       {QStringConverter::Utf16LE, "UTF-16LE"},
        {QStringConverter::Utf16BE, "UTF-16BE"}, {QStringConverter::Utf32LE, "UTF-32LE"},
        {QStringConverter::Utf32BE, "UTF-32BE"},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        QStringEncoder encode(e.encoding);
        const auto values = ReadFrequencyList(Write("unicode.txt", encode(text)));
        ASSERT_TRUE(values);
        EXPECT_EQ(*values, (std::vector<double>{531, 540, 549}));
    }
    // Without a mark the bytes are UTF-8, whatever else they might be.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    EXPECT_EQ(*ReadFrequencyList(Write("unmarked.txt", utf16(QStringLiteral("531\n")))), (std::vector<double>{5, 0}));
    // A UTF-16 file cut inside a character reads its whole lines.
    const QByteArray cut = QByteArray("\xFF\xFE" "5\0" "3\0" "1\0" "\n\0" "6", 11);
    const auto values = ReadFrequencyList(Write("cut.txt", cut));
    ASSERT_TRUE(values);
    ASSERT_FALSE(values->empty());
    EXPECT_EQ(values->front(), 531);
}

TEST_F(FrequencyList, TheStartKeepsOnlyValuesStrictlyInsideItsRange)
{
    const auto values = ReadFrequencyList(Write("edges.txt", "100\n100.0001\n\n29999.9999\n30000\n531\n531\n-600\n"));
    ASSERT_TRUE(values);
    EXPECT_EQ(FrequenciesInRange(*values), (std::vector<double>{100.0001, 29999.9999, 531, 531}));
}

TEST_F(FrequencyList, OnlyARegularFileIsRead)
{
    EXPECT_FALSE(ReadFrequencyList(dir.filePath("missing.txt")));
    EXPECT_FALSE(ReadFrequencyList(dir.path()));
    // A FIFO with no writer would block the reader for good.
    const QString fifo = dir.filePath("fifo.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ReadFrequencyList(fifo));
}

// The limit is on the list's text in UTF-8, whatever the file's encoding. Sparse files of
// zeros after the mark: one long line that reads 0.
TEST_F(FrequencyList, AListLargerThanAListMayBeIsRefusedByName)
{
    const qint64 limit = kMaxFrequencyListBytes;
    // Big-endian UTF-16: the little-endian mark and a first character of 0 are the UTF-32 mark.
    const QByteArray utf16 = "\xFE\xFF", utf32 = QByteArray("\xFF\xFE\0\0", 4), utf8 = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        QByteArray mark;
        qint64 zeros;
        bool read;
    } cases[] = {
        {"limit.txt", {}, limit, true},
        {"huge.txt", {}, limit + 1, false},
        {"utf8-limit.txt", utf8, limit, true},
        {"utf8-huge.txt", utf8, limit + 1, false},
        {"utf16-limit.txt", utf16, 2 * limit, true},
        {"utf16-huge.txt", utf16, 2 * limit + 2, false},
        {"utf32-limit.txt", utf32, 4 * limit, true},
        {"utf32-huge.txt", utf32, 4 * limit + 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.name, c.mark);
        ASSERT_TRUE(QFile::resize(path, c.mark.size() + c.zeros));
        QString tooLarge;
        const auto values = ReadFrequencyList(path, &tooLarge);
        if (c.read) {
            ASSERT_TRUE(values);
            EXPECT_EQ(*values, std::vector<double>{0});
            EXPECT_EQ(tooLarge, "");
        } else {
            EXPECT_FALSE(values);
            EXPECT_EQ(tooLarge, QString("Could not read %1: it is larger than a frequency list may be (1 MB)").arg(c.name));
        }
    }
    // Two bytes of UTF-8 for each of these characters, in half as many bytes of UTF-16.
    QStringEncoder encode(QStringConverter::Utf16BE);
    const QByteArray wide = utf16 + encode(QString(limit / 2 + 1, QChar(0xE9)));
    EXPECT_FALSE(ReadFrequencyList(Write("wide.txt", wide)));
}

// What the program saves, it opens again: the save is refused exactly where the read would be.
TEST_F(FrequencyList, AListIsSavedOnlyWhenItWouldBeReadBack)
{
    // Rows of ten bytes with their line ends, and a last row that brings the file to the
    // limit; its accented first letter takes two bytes in UTF-8.
    const qint64 fullRows = kMaxFrequencyListBytes / 10;
    const qint64 rest = kMaxFrequencyListBytes % 10;
    const QString path = dir.filePath("saved.txt");
    for (const qint64 over : {0, 1}) {
        SCOPED_TRACE(over);
        QStringList rows(fullRows, QStringLiteral("1234.5678"));
        rows << QChar(0xE9) + QString(rest - 3 + over, u'9');
        const QString refusal = FrequencyListSaveRefusal(rows);
        ASSERT_TRUE(WriteTextRows(path, rows));
        ASSERT_EQ(QFileInfo(path).size(), kMaxFrequencyListBytes + over);
        QString tooLarge;
        const auto values = ReadFrequencyList(path, &tooLarge);
        if (over) {
            EXPECT_EQ(refusal, QString("Could not save the list: its %1 rows would make a file larger than a "
                                       "frequency list may be (1 MB)")
                                   .arg(rows.size()));
            EXPECT_FALSE(values);
        } else {
            EXPECT_EQ(refusal, "");
            ASSERT_TRUE(values);
            EXPECT_EQ(values->size(), size_t(rows.size()));
        }
    }
}

TEST_F(FrequencyList, WritesEachRowWithItsLineEndAndReadsItBack)
{
    const QString path = dir.filePath("out.txt");
    ASSERT_TRUE(WriteTextRows(path, {}));
    EXPECT_EQ(Bytes(path), QByteArray());
    ASSERT_TRUE(WriteTextRows(path, {FrequencyListRowText(999), FrequencyListRowText(531.5),
                                          FrequencyListRowText(0.25), "edited"}));
    EXPECT_EQ(Bytes(path), QByteArray("999.0000\n531.5000\n.2500\nedited\n"));
    EXPECT_EQ(*ReadFrequencyList(path), (std::vector<double>{999, 531.5, 0.25, 0}));
    // A shorter list leaves nothing of the longer one.
    ASSERT_TRUE(WriteTextRows(path, {"12345.6789"}));
    EXPECT_EQ(Bytes(path), QByteArray("12345.6789\n"));
}

TEST_F(FrequencyList, TheUsersDecimalMarkIsWrittenAndRead)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FrequencyListRowText(531.5), "531,5000");
    const auto values = ReadFrequencyList(Write("de.txt", "531,5000\n531.5\n"));
    EXPECT_EQ(*values, (std::vector<double>{531.5, 531}));
}

TEST_F(FrequencyList, AFailedWriteKeepsTheOldFile)
{
    const QString path = Write("kept.txt", "999.0000\n");
    QString reason;
    // A path below a file cannot be created.
    EXPECT_FALSE(WriteTextRows(path + "/sub.txt", {"1"}, &reason));
    EXPECT_EQ(Bytes(path), QByteArray("999.0000\n"));
    EXPECT_EQ(reason, "Not a directory");
    EXPECT_EQ(CouldNotWriteMessage(dir.filePath("a/b/list.txt")),
              "Could not write list.txt, perhaps it is open in another application?");
    EXPECT_EQ(CouldNotWriteMessage(dir.filePath("a/b/list.txt"), "No space left on device"),
              "Could not write list.txt: No space left on device");
}

TEST_F(FrequencyList, ADiskThatFillsKeepsTheOldListByteForByte)
{
    const QString path = Write("kept.txt", "999.0000\n531.5000\n");
    // The rows fit the write buffer: only the last flush meets the full disk.
    QStringList rows;
    for (int i = 0; i < 40; ++i)
        rows << FrequencyListRowText(500 + i);
    QString reason;
    {
        const FileSizeLimit full(100);
        EXPECT_FALSE(WriteTextRows(path, rows, &reason));
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(Bytes(path), QByteArray("999.0000\n531.5000\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.txt"}) << "no temporary file is left";
}

TEST_F(FrequencyList, SortingRewritesEveryRowInThePatternInAscendingOrder)
{
    EXPECT_EQ(SortedFrequencyRows({"999.0000", "531.5000", "no number", "531.5"}),
              (QStringList{".0000", "531.5000", "531.5000", "999.0000"}));
    EXPECT_EQ(SortedFrequencyRows({}), QStringList());
}

} // namespace
