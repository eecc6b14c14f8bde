// Shared by the container tests: a scratch folder and byte patterns that show where
// every byte came from.
#pragma once

#include "fftfile/VirtualVolume.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QString ScratchTemplate()
{
    const QString root = qEnvironmentVariable("VANTOREL_TEST_TMP", QDir::tempPath());
    QDir().mkpath(root);
    return QDir(root).filePath("fftfile-XXXXXX");
}

class ScratchDir {
public:
    ScratchDir() : dir_(ScratchTemplate()) {}
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// length bytes, each a function of its offset and a seed.
inline QByteArray Pattern(qsizetype length, int seed = 0)
{
    QByteArray b(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        b[i] = char((i * 131 + (i >> 16) * 7 + seed * 29) & 0xff);
    return b;
}

inline QByteArray ReadAll(const VirtualFile& child)
{
    auto s = child.OpenAsBinaryFile();
    return s ? s->Read(s->Length()) : QByteArray();
}

inline void WriteChild(VirtualVolume& v, const QString& name, const QByteArray& bytes)
{
    auto s = v.Child(name).CreateBinaryFile();
    s->Write(bytes);
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
