// The whole-or-nothing writer never opens nor replaces a device, a FIFO or a socket, named or
// reached through a link, and refuses a file that another writer holds, leaving it as it was.
#include "platform/OutputClaim.h"
#include "platform/WholeFileWriter.h"
#include "tests/support/ClaimElsewhere.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <vector>

namespace {

// An unreadable or missing file gives empty bytes, which never equal the expected content.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The node at path, links not followed: its inode and type.
std::pair<ino_t, mode_t> Node(const QString& path)
{
    struct stat info {};
    // A missing node reads as {0, 0}, so a node that vanished or appeared shows as a change.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    // Only the type bits are kept, so the pair changes when the node is replaced or becomes
    // another kind, but not when its permissions change.
    return {info.st_ino, info.st_mode & S_IFMT};
}

bool MakeSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit with room left for a terminating zero, which the zeroed address supplies.
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

TEST(WholeFileWriter, ADeviceAFifoOrASocketIsRefusedNeverOpenedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A reader on the FIFO: a writer that opened it would not wait, and its bytes would show.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::vector<QString> names{fifo};
    // A link to the FIFO is added only when one can be made, so the writer is also checked when it
    // meets a FIFO through a link.
    if (QFile::link(fifo, dir.filePath("to-pipe.csv")))
        names.push_back(dir.filePath("to-pipe.csv"));
    if (MakeSocket(dir.filePath("s.csv")))
        names.push_back(dir.filePath("s.csv"));
    else
        std::cerr << "socket not tried: its path is too long for one\n";
    // A device node of our own (as /dev/null), so a writer that replaced it harms nothing else.
    const QString device = dir.filePath("null.csv");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        names.push_back(device);
        ASSERT_TRUE(QFile::link(device, dir.filePath("to-null.csv")));
        names.push_back(dir.filePath("to-null.csv"));
    } else {
        std::cerr << "device node not tried: making one needs the superuser\n";
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Both nodes are recorded before the writer is made, so any removal or replacement it
        // causes shows in the comparisons after.
        const auto node = Node(name), target = Node(SavedPath(name));
        WholeFileWriter writer(name);
        EXPECT_FALSE(writer.Open());
        EXPECT_EQ(writer.Error(), "a file of that name is there and is not a regular file");
        // After a refused Open, neither Write nor Commit succeeds.
        EXPECT_FALSE(writer.Write("row\n"));
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(Node(name), node);
        EXPECT_EQ(Node(SavedPath(name)), target);
    }
    char byte = 0;
    // On the non-blocking read end, a read returns 0 or -1 when no bytes came, so a result above 0
    // means a writer reached the FIFO.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the FIFO";
    ::close(reader);
}

TEST(WholeFileWriter, AFileAnotherWriterHoldsIsRefusedAndKeptByteForByte)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.csv");
    const QString link = dir.filePath("link.csv");
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("old bytes") == 9);
    file.close();
    ASSERT_TRUE(QFile::link(out, link));
    // Each holder's claim lasts as long as the pointer that hold returns, whatever type it points
    // to.
    struct Holder {
        const char* what;
        std::function<std::shared_ptr<void>()> hold;
    };
    const Holder holders[] = {
        {"a writer of this process",
         [&] {
             // A writer that is opened and never committed is the holder within this process.
             auto first = std::make_shared<WholeFileWriter>(out);
             EXPECT_TRUE(first->Open());
             return first;
         }},
        {"another process", [&] { return std::make_shared<ClaimElsewhere>(out); }},
    };
    for (const Holder& h : holders) {
        // The second writer is pointed both at the file and at a link to it, so the claim is
        // matched through the link as well.
        for (const QString& name : {out, link}) {
            SCOPED_TRACE(std::string(h.what) + " " + name.toStdString());
            {
                // The block ends the holder before the next writer opens, and that open must then
                // succeed.
                const std::shared_ptr<void> holder = h.hold();
                WholeFileWriter writer(name);
                EXPECT_FALSE(writer.Open());
                EXPECT_EQ(writer.Error(), "it is being written by a processing run");
                EXPECT_FALSE(writer.Commit());
                EXPECT_EQ(Bytes(out), "old bytes");
            }
            WholeFileWriter writer(name);
            ASSERT_TRUE(writer.Open()) << "the holder let go";
            // Writing the same bytes back keeps the content at "old bytes" for the next pass's
            // comparison.
            EXPECT_TRUE(writer.Write("old bytes") && writer.Commit());
            EXPECT_FALSE(OutputClaim::Held(out)) << "nor does the commit keep it";
        }
    }
}

} // namespace
