// Prints an FFT file's children, its line times and its recordings as JSON; with
// --export DIR it also writes every child's bytes to DIR under the child's own name.
// A name that is not one plain file name ("..", "a/b", ...) is never written: it is
// reported on standard error and left out.

#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>

namespace {

constexpr uint64_t kPiece = 4 * 1024 * 1024;

// A failure to write the export, as opposed to an FFT file that cannot be read.
struct ExportError {
    QString message;
};

void Fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
        && !name.contains(QChar(0));
}

// Hashes the child in pieces and, when out is open, copies it there.
QByteArray Sha256(const VirtualFile& child, QFile* out)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto stream = child.OpenAsBinaryFile();
    while (stream && !stream->EndOfFile()) {
        const QByteArray piece = stream->Read(kPiece);
        if (piece.isEmpty())
            break;
        hash.addData(piece);
        if (out && out->write(piece) != piece.size())
            throw ExportError{"Could not write " + out->fileName()};
    }
    return hash.result().toHex();
}

std::unique_ptr<QFile> ExportFile(const QDir& dir, const QString& name)
{
    if (!IsPlainFileName(name)) {
        Fail("Not exported, the name is not a plain file name: " + name);
        return nullptr;
    }
    const QString path = dir.filePath(name);
    QFile::remove(path);  // a link of that name is removed, never followed
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ExportError{"Could not write " + path};
    return file;
}

QJsonValue TimestampJson(VirtualVolume& volume)
{
    const auto data = TimestampFile::Read(volume);
    if (!data)
        return QJsonValue::Null;
    QJsonArray times;
    for (uint64_t k = 0; k < data->Count(); ++k)
        times.append(qint64(data->Time(k)));
    return QJsonObject{{"freqWidth", qint64(data->freqWidth)},
                       {"displayWidth", qint64(data->displayWidth)},
                       {"times", times}};
}

QJsonValue IqFilesJson(VirtualVolume& volume)
{
    const auto records = IqFilesFile::Read(volume);
    if (!records)
        return QJsonValue::Null;
    QJsonArray out;
    for (const auto& r : *records)
        out.append(QJsonObject{{"path", r.path}, {"start", r.start}, {"end", r.end}});
    return out;
}

int Run(const QStringList& args)
{
    QString exportDir, fftPath;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--export" && i + 1 < args.size())
            exportDir = args[++i];
        else if (fftPath.isEmpty() && !args[i].startsWith("--"))
            fftPath = args[i];
        else
            return Fail("Usage: fftfile-dump [--export DIR] FILE.fft"), 2;
    }
    if (fftPath.isEmpty())
        return Fail("Usage: fftfile-dump [--export DIR] FILE.fft"), 2;

    VirtualVolume::OpenFailure failure;
    const auto volume = VirtualVolume::Open(fftPath, &failure);
    if (!volume) {
        if (failure.kind == VirtualVolume::OpenFailure::Kind::NotAContainer)
            return Fail("Not a valid FFT file: " + fftPath), 2;
        return Fail(fftPath + ": " + failure.detail), 2;
    }
    QDir dir(exportDir);
    if (!exportDir.isEmpty() && !QDir().mkpath(exportDir))
        return Fail("Could not create " + exportDir), 1;

    // A child's length is what its chunks hold, so a damaged length cannot make this long.
    QJsonArray children;
    for (const VirtualFile& child : volume->Children()) {
        std::unique_ptr<QFile> out = exportDir.isEmpty() ? nullptr : ExportFile(dir, child.Name());
        children.append(QJsonObject{{"name", child.Name()},
                                    {"length", qint64(child.Length())},
                                    {"sha256", QString::fromLatin1(Sha256(child, out.get()))}});
    }
    const QJsonObject doc{{"children", children}, {"timestamp", TimestampJson(*volume)},
                          {"iqfiles", IqFilesJson(*volume)}};
    std::fputs(QJsonDocument(doc).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return Run(app.arguments());
    } catch (const ExportError& e) {
        Fail(e.message);
        return 1;
    } catch (const VantorelException& e) {
        // The container opened but a child of it could not be read.
        Fail(QString::fromStdString(e.what()));
        return 2;
    }
}
