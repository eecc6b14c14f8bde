/*
 * Runs the csv probe command-line program as a child process and checks its exit code, the JSON
 * report it prints on standard output, and the files it writes. RunProbe starts the program under
 * a fixed locale, waits for it, and parses standard output as one JSON object. Bytes reads a
 * result file back so it can be compared byte for byte. The CsvProbe fixture owns a temporary
 * directory that holds each test's inputs and outputs, and FFT inputs come from WriteFftFile.
 */
#include "tests/tools/CsvToolFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// These overloads make gtest print QString and QByteArray values as quoted text in failure
// messages instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Holds the result of one probe run: the exit code and the object parsed from standard output.
struct ProbeRun {
    int code = -1;
    QJsonObject json;
};

// LC_ALL is forced so that the child formats text and numbers the same on every machine. If
// standard output is not a JSON object, object() is empty, so every field lookup is undefined and
// the expectations fail.
ProbeRun RunProbe(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "en_US.UTF-8");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CSV_PROBE), args);
    // A timeout only records a failure; the exit code and output are still read afterwards.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QJsonDocument::fromJson(p.readAllStandardOutput()).object()};
}

// A missing or unreadable file gives an empty array, so a comparison with expected content fails.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CsvProbe : public ::testing::Test {
protected:
    // Writes the bytes under name in the temporary directory and returns the full path. A failed
    // open is recorded, but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // The directory is removed with its contents when the fixture ends, so each test starts empty.
    QTemporaryDir dir;
};

// The 100 kHz entry is dropped because of --drop. At 534.5 the nearest tuning is 535, outside the
// passband, so that entry has no CSV column. The 10 Hz width over 5 Hz fixture values covers bins
// -1 to 1.
TEST_F(CsvProbe, GeneratesTheCsvOfAListOverAnFftFile)
{
    const QString fft = WriteFftFile(dir.filePath("run.fft"), {{"00530.000", -60}, {"00540.000", -70}});
    const QString list = Write("list.txt", "100\n540\n534.5\n530.2\n");
    const QString csv = dir.filePath("out.csv");
    const ProbeRun run = RunProbe({"--width", "10", "--separator", ";", "--drop", "--channel", "1", "--list", list,
                                   "-o", csv, fft});
    EXPECT_EQ(run.code, 0);
    // If kept differs, the whole report is printed to help diagnose the failure.
    EXPECT_EQ(run.json["kept"].toArray(), (QJsonArray{540, 534.5, 530.2})) << QJsonDocument(run.json).toJson().toStdString();
    EXPECT_EQ(run.json["ok_to_write"].toArray(), (QJsonArray{true, false, true}));
    EXPECT_EQ(run.json["lines"].toInt(), 3);
    EXPECT_EQ(run.json["label"].toString(), "Hz, bins -1 to 1");
    EXPECT_EQ(run.json["ticks"].toInt(), 4);
    EXPECT_EQ(run.json["shown"].toDouble(), 530);
    EXPECT_EQ(run.json["messages"].toArray(), QJsonArray());
    const QJsonArray rows = run.json["rows"].toArray();
    EXPECT_EQ(rows[4].toString(), "[1] 540.0000 kHz, nearest kHzFreq: 540 - Tuned to 540 kHz");
    EXPECT_EQ(rows[6].toString(), "535 kHz is not in the I/Q file passband");
    // The columns follow the written entries, and each fixture value falls 1 dB per line from the
    // channel's level.
    EXPECT_EQ(Bytes(csv), QByteArray("\"Timestamp\";\"540.0000\";\"530.2000\"\n"
                                     "2023-11-14 22:13:20;-70;-60\n"
                                     "2023-11-14 22:13:21;-71;-61\n"
                                     "2023-11-14 22:13:22;-72;-62\n"));
}

// With no FFT file there is no CSV, so the only message comes with exit code 2 and nothing is
// shown.
TEST_F(CsvProbe, ExitsWith2WhenNoCsvIsWritten)
{
    const QString list = Write("list.txt", "530\n");
    const ProbeRun run = RunProbe({"--list", list, "-o", dir.filePath("out.csv"), dir.filePath("missing.fft")});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.json["messages"].toArray(), QJsonArray{"FFT file not open?"});
    EXPECT_TRUE(run.json["shown"].isNull());
}

// The blank line reads as zero, written ".0000", so it sorts first. The sorted list is saved back
// over the file it was opened from.
TEST_F(CsvProbe, FillsSortsAndSavesTheFrequencyList)
{
    const QString list = Write("list.txt", "999\n\n531.5\n");
    const ProbeRun run = RunProbe({"--frequency-list", "--add", "612.5", "--open", list, "--sort"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.json["rows"].toArray(), (QJsonArray{".0000", "531.5000", "612.5000", "999.0000"}));
    EXPECT_EQ(run.json["title"].toString(), "CSV Frequencies list.txt");
    EXPECT_EQ(Bytes(list), QByteArray(".0000\n531.5000\n612.5000\n999.0000\n"));
}

} // namespace
