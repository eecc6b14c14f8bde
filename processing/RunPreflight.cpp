#include "processing/RunPreflight.h"

#include "recording/RecordingFileClass.h"

#include <QDir>
#include <QFileInfo>

namespace RunPreflight {

QString UnreadableRecordings(const QStringList& recordings, const RecordingSettings& settings)
{
    QStringList unreadable;
    for (const QString& path : recordings) {
        const QFileInfo info(path);
        QString why;
        if (!info.exists())
            why = QStringLiteral("does not exist");
        else if (!info.isFile())
            why = QStringLiteral("is not a file");
        else {
            RecordingFileClass recording;
            recording.settings = settings;
            recording.OpenFile(path);
            if (recording.readerName.isEmpty() || !recording.ReadStream || !recording.ReadStream->IsOpen())
                why = QStringLiteral("is not an I/Q recording this program reads");
            recording.CloseFile();
        }
        if (!why.isEmpty())
            unreadable << QDir::toNativeSeparators(info.absoluteFilePath()) + " " + why;
    }
    if (unreadable.isEmpty())
        return {};
    return QStringLiteral("Nothing was processed. These I/Q files cannot be read:\n") + unreadable.join('\n');
}

QString OutputProblem(const QString& outputPath)
{
    const QFileInfo info(outputPath);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return UnableToCreate(outputPath, "the folder " + QDir::toNativeSeparators(folder.absoluteFilePath())
                                              + " does not exist");
    if (!folder.isDir())
        return UnableToCreate(outputPath, QDir::toNativeSeparators(folder.absoluteFilePath()) + " is not a folder");
    if (!folder.isWritable())
        return UnableToCreate(outputPath, "the folder " + QDir::toNativeSeparators(folder.absoluteFilePath())
                                              + " is read-only");
    if (!info.exists())
        return {};
    if (info.isDir())
        return UnableToCreate(outputPath, "a folder of that name is in the way");
    if (!info.isFile())
        return UnableToCreate(outputPath, "a file of that name is there and is not a regular file");
    if (!info.isWritable())
        return UnableToCreate(outputPath, "the file of that name is read-only");
    return {};
}

QString UnableToCreate(const QString& outputPath, const QString& why)
{
    return QStringLiteral("Unable to create FFT file ") + QFileInfo(outputPath).fileName() + ": " + why;
}

} // namespace RunPreflight
