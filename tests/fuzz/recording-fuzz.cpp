// libFuzzer target: arbitrary bytes as a recording under one of the name patterns, opened as
// the program opens recordings, then one block read from where the reader left the stream.
#include "FuzzInput.h"
#include "recording/RecordingFileClass.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Every input is written to a file; a memory-backed folder keeps that from being the bottleneck.
QString FuzzFolderTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString root = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return root + "/recording-fuzz-XXXXXX";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(FuzzFolderTemplate());
    const fuzzinput::Decoded in = fuzzinput::Decode(data, size);
    const QString path = dir.filePath(in.name);
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return 0;
    const bool written = std::fwrite(in.content.constData(), 1, size_t(in.content.size()), f) == size_t(in.content.size());
    std::fclose(f);
    if (!written)
        return 0;

    RecordingFileClass rec;
    rec.settings.prefsDataOffset = in.dataOffset;
    rec.settings.prefsUtcOffset = in.utcOffset;
    rec.settings.prefsBandwidthPercent = 50;
    rec.OpenFile(path);
    if (rec.ReadStream && rec.ReadStream->IsOpen())
        rec.ReturnBytes(4096);
    return 0;
}
