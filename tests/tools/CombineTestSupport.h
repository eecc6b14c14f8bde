// What the combine tests share: FFT files written child by child, read back whole, and the
// bytes of every file in a folder (to show that a refused Start touched nothing).
#pragma once

#include "FftTestSupport.h"
#include "fftfile/VirtualVolume.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QMap>
#include <utility>
#include <vector>

using Children = std::vector<std::pair<QString, QByteArray>>;

// An FFT file holding these children in this order.
inline QString WriteFftFile(const QString& path, const Children& children)
{
    auto volume = VirtualVolume::Create(path);
    EXPECT_TRUE(volume) << path.toStdString();
    if (!volume)
        return path;
    for (const auto& [name, bytes] : children)
        WriteChild(*volume, name, bytes);
    volume->Close();
    return path;
}

// The head of a "TIMESTAMP.DAT": frequency width and display width, big-endian.
inline QByteArray TimestampHeader(uint32_t freqWidth, uint32_t displayWidth)
{
    QByteArray bytes;
    for (uint32_t value : {freqWidth, displayWidth})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

// name -> bytes, for children named only: distinct bytes per name and file. Every
// "TIMESTAMP.DAT", in any case, heads them with the same widths, as files that may be merged.
inline Children NamedChildren(const QStringList& names, int seed)
{
    Children children;
    for (const QString& name : names) {
        const QByteArray bytes = Pattern(100 + name.size() * 37 + seed, seed * 7 + int(name.size()));
        children.emplace_back(name, name.compare("TIMESTAMP.DAT", Qt::CaseInsensitive) == 0 ? TimestampHeader(200, 400) + bytes : bytes);
    }
    return children;
}

// Every child of an FFT file, in its order; empty when it is no FFT file.
inline Children ReadFftFile(const QString& path)
{
    Children out;
    auto volume = VirtualVolume::Open(path);
    if (!volume)
        return out;
    for (const QString& name : volume->ChildNames())
        out.emplace_back(name, ReadAll(volume->Child(name)));
    return out;
}

// Every file in a folder with its bytes (links by their target's bytes).
inline QMap<QString, QByteArray> FolderBytes(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden))
        out.insert(info.fileName(), FileBytes(info.filePath()));
    return out;
}
