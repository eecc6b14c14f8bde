#include "processing/DirectCsvRules.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/FrequencyListFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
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

TEST_F(FrequencyList, AFileLargerThanAListMayBeIsRefusedByName)
{
    // Sparse files of zeros: one long line that reads 0.
    const auto sized = [&](const QString& name, qint64 bytes) {
        const QString path = Write(name, {});
        EXPECT_TRUE(QFile::resize(path, bytes));
        return path;
    };
    QString tooLarge;
    const auto atLimit = ReadFrequencyList(sized("limit.txt", kMaxFrequencyListBytes), &tooLarge);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(*atLimit, std::vector<double>{0});
    EXPECT_EQ(tooLarge, "");
    EXPECT_FALSE(ReadFrequencyList(sized("huge.txt", kMaxFrequencyListBytes + 1), &tooLarge));
    EXPECT_EQ(tooLarge, "Could not read huge.txt: it is larger than a frequency list may be (1 MB)");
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
