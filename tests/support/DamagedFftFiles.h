// A small good FFT file and damaged copies of it, made the way damage meets a user: a copy
// cut short, a page overwritten, a child's chunks gone, lengths that claim far more than
// the file holds, no "TIMESTAMP.DAT", a header width that does not divide the channels, a
// child id the chunk keys cannot hold.
#pragma once

#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace damaged {

constexpr int64_t kWidth = 200;
constexpr uint64_t kLines = 200; // 80,000 bytes a channel: two chunks
inline const QStringList kChannels = {"00531.000", "00540.000"};

// Good: two channels of kLines lines, their line times, one recording.
inline void WriteGoodFile(const QString& path, int seed = 1)
{
    auto v = VirtualVolume::Create(path);
    if (!v)
        throw std::runtime_error("Could not create " + path.toStdString());
    IqFilesFile::Write(*v, {{"/rec/a.wav", 1700000000, 1700000100}});
    auto ts = TimestampFile::Create(*v, 2000, kWidth);
    for (uint64_t l = 0; l < kLines; ++l)
        ts->WriteUInt32(uint32_t(1700000000 + l));
    ts->Close();
    std::vector<int16_t> line(kWidth);
    for (int c = 0; c < kChannels.size(); ++c) {
        auto s = ChannelFile::Create(*v, kChannels[c]);
        for (uint64_t l = 0; l < kLines; ++l) {
            for (int64_t i = 0; i < kWidth; ++i)
                line[size_t(i)] = int16_t(-128 * (60 + (i + l + seed * 7 + c * 13) % 60));
            ChannelFile::WriteLine(*s, l, kWidth, line.data());
        }
        s->Close();
    }
    v->Close();
}

inline void Sql(const QString& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(sql + ": " + text);
}

inline std::string ChunksOf(const char* name)
{
    const std::string id = std::string("(SELECT id FROM child WHERE name = '") + name + "')";
    return "slot BETWEEN " + id + " << 32 AND (" + id + " << 32) + 4294967295";
}

inline void Overwrite(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(at) || f.write(bytes) != bytes.size())
        throw std::runtime_error("Could not damage " + path.toStdString());
}

// Bytes short of a whole line after a channel's last line.
inline void AppendStrayBytes(const QString& path, const QString& channel, const QByteArray& bytes = "\x01\x02\x03")
{
    auto v = VirtualVolume::Open(path);
    auto s = v ? v->Child(channel).OpenAsBinaryFile(true) : nullptr;
    if (!s)
        throw std::runtime_error("No channel " + channel.toStdString() + " in " + path.toStdString());
    s->SetPosition(s->Length());
    s->Write(bytes);
    s->Close();
    v->Close();
}

// A child gone with its chunks, as if the file never held it.
inline void DropChild(const QString& path, const QString& name)
{
    const std::string quoted = "'" + name.toStdString() + "'";
    Sql(path, "DELETE FROM chunk WHERE " + ChunksOf(name.toStdString().c_str()) + "; DELETE FROM child WHERE name = "
                  + quoted);
}

struct Damage {
    const char* name;
    void (*apply)(const QString& path);
};

inline const std::vector<Damage>& Table()
{
    static const std::vector<Damage> table = {
        {"truncated", [](const QString& p) { QFile::resize(p, QFile(p).size() / 2); }},
        // The last page is a leaf of the chunk table (bytes inside a blob's overflow page
        // are not told from data by SQLite, and so not by us).
        {"page-overwritten",
         [](const QString& p) { Overwrite(p, QFile(p).size() - 16384, QByteArray(16384, '\x5a')); }},
        {"first-page-tables-overwritten", [](const QString& p) { Overwrite(p, 100, QByteArray(16284, '\x5a')); }},
        {"chunks-deleted", [](const QString& p) { Sql(p, "DELETE FROM chunk WHERE " + ChunksOf("00540.000")); }},
        {"first-channel-chunk-deleted",
         [](const QString& p) { Sql(p, "DELETE FROM chunk WHERE " + ChunksOf("00531.000") + " AND slot & 1 = 0"); }},
        {"length-2^33", [](const QString& p) { Sql(p, "UPDATE child SET length = 8589934592 WHERE name = '00540.000'"); }},
        {"length-2^46",
         [](const QString& p) { Sql(p, "UPDATE child SET length = 70368744177664 WHERE name = '00531.000'"); }},
        {"timestamp-length-2^31",
         [](const QString& p) { Sql(p, "UPDATE child SET length = 2147483648 WHERE name = 'TIMESTAMP.DAT'"); }},
        {"no-timestamp", [](const QString& p) { DropChild(p, TimestampFile::Name); }},
        {"width-does-not-divide",
         [](const QString& p) {
             auto v = VirtualVolume::Open(p);
             auto s = v->Child(TimestampFile::Name).OpenAsBinaryFile(true);
             s->SetPosition(4);
             s->WriteUInt32(300);
             s->Close();
             v->Close();
         }},
        {"negative-child-id", [](const QString& p) { Sql(p, "UPDATE child SET id = -7 WHERE name = '00540.000'"); }},
    };
    return table;
}

} // namespace damaged
