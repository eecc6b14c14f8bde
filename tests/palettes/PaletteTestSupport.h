// Shared pieces of the palette tests: a stand-in for the library's set_color_table that keeps
// what it was given, a collector for message boxes and a folder for fixture files.
#pragma once

#include "palettes/ColorTables.h"
#include "platform/UserMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// One call of set_color_table, tables in the order and form the library receives them.
struct LibraryCall {
    int32_t mode = -1;
    ColorTable third{}, second{}, first{};

    // The tables as the reader built them (lowest intensity first).
    ColorTables ReaderTables() const
    {
        ColorTables t;
        for (int k = 0; k < kColorTableEntries; ++k) {
            t.first[k] = first[kColorTableEntries - 1 - k];
            t.second[k] = second[kColorTableEntries - 1 - k];
            t.third[k] = third[kColorTableEntries - 1 - k];
        }
        return t;
    }
};

class FakeLibrary {
public:
    std::vector<LibraryCall> calls;

    SetColorTableFunction Function()
    {
        return [this](int32_t mode, const uint16_t* third, const uint16_t* second, const uint16_t* first) {
            LibraryCall call;
            call.mode = mode;
            std::copy_n(third, kColorTableEntries, call.third.begin());
            std::copy_n(second, kColorTableEntries, call.second.begin());
            std::copy_n(first, kColorTableEntries, call.first.begin());
            calls.push_back(call);
        };
    }
};

class MessageCollector {
public:
    QStringList messages;
    MessageCollector()
    {
        SetMessageHandler([this](const QString& text) { messages << text; });
    }
    ~MessageCollector() { SetMessageHandler({}); }
};

class FixtureFolder {
public:
    FixtureFolder() : dir_(TempRoot() + "/palettes-XXXXXX") {}

    QString Path(const QString& name) const { return dir_.filePath(name); }

    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return f.fileName();
    }

private:
    static QString TempRoot()
    {
        const QString root = qEnvironmentVariable("VANTOREL_TEST_TMP", QDir::tempPath());
        QDir().mkpath(root);
        return root;
    }
    QTemporaryDir dir_;
};

// The expected contents of one table: leading entries, single entries, and one value for every
// entry from tailFrom on (tailFrom -1: right after the leading entries).
struct TableExpect {
    std::vector<uint16_t> head;
    uint16_t tail = 0;
    std::vector<std::pair<int, uint16_t>> at = {};
    int tailFrom = -1;
};

inline void ExpectTable(const ColorTable& table, const TableExpect& e, const char* which)
{
    SCOPED_TRACE(which);
    for (size_t k = 0; k < e.head.size(); ++k)
        EXPECT_EQ(table[k], e.head[k]) << "entry " << k;
    for (const auto& [k, v] : e.at)
        EXPECT_EQ(table[k], v) << "entry " << k;
    const int from = e.tailFrom >= 0 ? e.tailFrom : int(e.head.size());
    for (int k = from; k < kColorTableEntries; ++k) {
        ASSERT_EQ(table[k], e.tail) << "entry " << k;
    }
}

inline void ExpectTables(const ColorTables& t, const TableExpect& first, const TableExpect& second,
                         const TableExpect& third)
{
    ExpectTable(t.first, first, "first table");
    ExpectTable(t.second, second, "second table");
    ExpectTable(t.third, third, "third table");
}

// Repeats a line n times, each ended by a line feed.
inline QByteArray Lines(const QByteArray& line, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += line + '\n';
    return out;
}
