// A claim on the place a write replaces (a folder and a name in it), held while a run, a direct
// run, Combine or a save writes there, so that no other writer of the program, in this process
// or in another, deletes or replaces it meanwhile, whether its file is there yet or not. The
// folder is known by its identity, so every spelling of it (a link, "..", a bind mount) is one
// place. Across processes the claim is a lock on a file in a folder of the user's own, which
// the system lets go when the process ends, however it ends; where that folder cannot be made
// the claim holds within this process only.
#pragma once

#include <QString>

class OutputClaim {
public:
    OutputClaim() = default; // claims nothing
    // Claims the place path names; a symbolic link at path is not followed (a run deletes the
    // name and writes there). Taken() is false when another writer holds the place.
    explicit OutputClaim(const QString& path);
    ~OutputClaim();
    OutputClaim(OutputClaim&& other) noexcept;
    OutputClaim& operator=(OutputClaim&& other) noexcept;
    OutputClaim(const OutputClaim&) = delete;
    OutputClaim& operator=(const OutputClaim&) = delete;

    bool Taken() const { return !key_.isEmpty(); }
    // The claim is on the place path names.
    bool Covers(const QString& path) const;
    void Release();

    // A writer of the program holds the place path names, or the one a save to path replaces
    // (where path is a symbolic link).
    static bool Held(const QString& path);

private:
    QString key_;
    int lock_ = -1; // the lock file, held open; -1 with a claim of this process only
};

// The file a save to path replaces: symbolic links at path followed to the file they lead to,
// as QSaveFile follows them; path itself where they go round in a loop.
QString SavedPath(const QString& path);

// The refusal of a write to a place that a writer holds: "NAME is being written by a processing
// run, please select another filename".
QString BeingWrittenMessage(const QString& path);
