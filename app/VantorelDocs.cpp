/*
 * Caches the manual's bytes in file-scope state. The first VantorelDocs call reads the PDF from
 * the chosen folder, or else the resources folder, and marks the read done even when it fails.
 * UseDocsFolder changes the folder and clears the cache so that the next call reads again.
 */
#include "app/VantorelDocs.h"

#include "platform/SpecialFolders.h"

#include <QFile>
#include <optional>

namespace {
bool loaded = false;
QByteArray permaText;
std::optional<FileReference> docsFolder;
} // namespace

QByteArray VantorelDocs()
{
    if (loaded)
        return permaText;
    loaded = true;
    const FileReference folder = docsFolder ? *docsFolder : ResourcesFolder();
    if (!folder.IsValid())
        return permaText;
    QFile file(folder.Child(QStringLiteral("Vantorel Docs.pdf")).NativePath());
    if (!file.open(QIODevice::ReadOnly))
        return permaText;
    permaText = file.readAll();
    // A read error leaves the result empty rather than partial.
    if (file.error() != QFileDevice::NoError)
        permaText.clear();
    return permaText;
}

void UseDocsFolder(const FileReference& folder)
{
    docsFolder = folder;
    loaded = false;
    permaText.clear();
}
