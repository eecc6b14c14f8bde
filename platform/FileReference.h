// A reference to a file or folder by path. It holds only the path: every question is asked
// of the file system afresh, so a reference to a missing file is fine and answers "no".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class FileReference {
public:
    FileReference() = default;
    // Any path the platform understands; relative paths are taken from the working folder.
    explicit FileReference(const QString& path);

    // False for a default-constructed reference (no path at all).
    bool IsValid() const { return !path_.isEmpty(); }

    QString Name() const;
    QString DisplayName() const { return Name(); }
    QString NativePath() const;
    QString Path() const { return path_; }

    bool Exists() const;
    bool IsFolder() const;
    // Bytes in the file; 0 for a folder or a missing file.
    uint64_t Length() const;
    // The file's creation date where the file system keeps one, else its modification date;
    // none for a missing file.
    std::optional<QDateTime> CreationDate() const;
    std::optional<QDateTime> ModificationDate() const;

    // The containing folder; an invalid reference for the root.
    FileReference Parent() const;
    FileReference Child(const QString& name) const;
    // The entries of a folder sorted by name, without "." and ".."; empty for anything else.
    std::vector<FileReference> Children() const;
    // The raw names, sorted, of the folder's entries other than folders whose name is not
    // valid UTF-8: no path of ours reaches them, so Children() gives them as missing files.
    std::vector<QByteArray> UndecodableChildNames() const;

    // Removes a file or an empty folder; false when it is missing or cannot be removed.
    bool Delete() const;

    bool operator==(const FileReference& other) const { return path_ == other.path_; }

private:
    QString path_; // absolute, clean, with '/' separators
};

// The path with "." and the extension added when its name has none ("night" gives
// "night.fft", "night." too); a name with an extension of its own keeps it, and no path (a
// cancelled dialog) stays none.
QString WithDefaultExtension(const QString& path, const QString& extension);
