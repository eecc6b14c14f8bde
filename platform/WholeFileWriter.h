// A file written anew whole or not at all. The bytes go to a temporary file beside the target,
// which takes the target's place only once every write, the last flush and the sync to disk
// have succeeded; on any failure the old file stays byte for byte and Error() says why. From
// Open to the commit it claims the file it replaces (OutputClaim), so no other writer of the
// program replaces it meanwhile.
#pragma once

#include "platform/OutputClaim.h"

#include <QFileDevice>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

class WholeFileWriter {
public:
    // Bytes held back before they go to the file in one write.
    static constexpr qsizetype DefaultHold = 64 * 1024;

    // A long writer that must learn of a full disk at its next write, not at the commit,
    // holds nothing back (hold 0).
    explicit WholeFileWriter(const QString& path, qsizetype hold = DefaultHold);
    // Dropping a writer that was not committed leaves the old file as it was.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Refused, never opened, where the name or its links lead to a device, a FIFO or a socket,
    // and where another writer holds the file it replaces.
    bool Open();
    // False once any write has failed; later writes do nothing.
    bool Write(const QByteArray& bytes);
    // Writes through Write, for writers that take a device (an image writer). Open first.
    QIODevice& Device();
    // A failure found by the caller: the commit then refuses. A failed write's reason wins.
    void Fail(const QString& reason);
    // Writes what is held back, syncs and puts the new file in place; false, and the old file
    // kept, on any failure.
    bool Commit();

    // Why the file could not be written; "" while nothing failed.
    QString Error() const { return error_; }

private:
    class Adapter : public QIODevice {
    public:
        explicit Adapter(WholeFileWriter& owner) : owner_(owner) {}

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 len) override;

    private:
        WholeFileWriter& owner_;
    };

    bool Drain();
    bool Failed(const QString& reason);

    OutputClaim claim_; // let go after file_, which drops the temporary file
    QSaveFile file_;
    const qsizetype hold_;
    QByteArray held_; // written bytes not yet handed to the file
    Adapter adapter_{*this};
    QString error_;
};

// Hands what the file still buffers to the system and syncs its data to disk; "" when both
// succeeded, otherwise why not. A commit or rename checks neither, so whatever puts a new file
// in an old one's place calls this first.
QString FlushToDisk(QFileDevice& file);

// "Could not write NAME: REASON"; without a reason the program's old guess, "Could not write
// NAME, perhaps it is open in another application?".
QString CouldNotWriteMessage(const QString& path, const QString& reason = {});
