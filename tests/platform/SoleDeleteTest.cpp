// Deleting a file only while no other program has it open, and only as it was last seen.
#include "platform/SoleDelete.h"
#include "tests/support/WriterElsewhere.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Each case writes a fresh 1000-byte file and records its length, modification time and identity
// as last seen. It then disturbs the file as the setup says, asks for the delete, and checks both
// the reason returned and whether the file survived.
TEST(SoleDelete, DeletesOnlyAnUnchangedRegularFileNoOneElseHasOpen)
{
    enum class Setup { Plain, WriterElsewhere, OpenHere, GrewSince, MovedIn, NotIdentified, Symlink, Missing };
    struct Case {
        Setup setup;
        const char* why; // "" for deleted
    };
    // OpenHere expects the same reason as WriterElsewhere, so a handle this process holds counts
    // as another program's. A link and a missing name both fail at opening.
    for (const Case c : {Case{Setup::Plain, ""}, Case{Setup::WriterElsewhere, "another program has it open"},
                         Case{Setup::OpenHere, "another program has it open"},
                         Case{Setup::GrewSince, "it changed while it was processed"},
                         Case{Setup::MovedIn, "another file took its name while it was processed"},
                         Case{Setup::NotIdentified, "it could not be identified when it was opened"},
                         Case{Setup::Symlink, "it could not be opened"}, Case{Setup::Missing, "it could not be opened"}}) {
        // The trace shows the setup's position in the enum, such as 4 for MovedIn.
        SCOPED_TRACE(int(c.setup));
        QTemporaryDir dir;
        const QString file = dir.filePath("rec.wav");
        {
            // The scope closes f before QFileInfo reads it, so the size seen is the full 1000.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, 'x'));
        }
        const QFileInfo seen(file);
        const uint64_t length = uint64_t(seen.size());
        const QDateTime modified = seen.lastModified();
        std::optional<FileIdentity> opened = IdentityAt(file);
        ASSERT_TRUE(opened);
        // Symlink and Missing change only the path passed in, while file keeps its name, and file
        // is what the final check looks at.
        QString path = file;
        std::optional<WriterElsewhere> writer;
        // It is declared outside the switch so that an OpenHere handle stays open through the
        // delete call.
        QFile here(file);
        switch (c.setup) {
        case Setup::Plain: break;
        case Setup::WriterElsewhere:
            writer.emplace(file);
            ASSERT_TRUE(writer->Holding());
            break;
        case Setup::OpenHere: ASSERT_TRUE(here.open(QIODevice::ReadOnly)); break;
        case Setup::GrewSince: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::Append));
            // After this one more byte, the file is 1001 long against the 1000 recorded.
            f.write("y");
            break;
        }
        case Setup::MovedIn: {
            // Another file, alike in length and time, moved over the one that was read.
            QFile f(dir.filePath("other.wav"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, 'z'));
            // With length and time matched, only the recorded identity can tell the two files
            // apart.
            ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
            f.close();
            ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(file).constData()), 0);
            break;
        }
        case Setup::NotIdentified: opened.reset(); break;
        case Setup::Symlink:
            path = dir.filePath("link.wav");
            ASSERT_TRUE(QFile::link(file, path));
            break;
        case Setup::Missing: path = dir.filePath("gone.wav"); break;
        }
        const QString why = DeleteIfNoOneElseHasItOpen(path, length, modified, opened);
        // Only as much of the reason as the expected text's length is compared, so a reason may go
        // on past it. For Plain that prefix is empty, and the next check does the work.
        EXPECT_EQ(why.left(int(strlen(c.why))).toStdString(), c.why);
        EXPECT_EQ(why.isEmpty(), *c.why == 0) << why.toStdString();
        EXPECT_EQ(QFile::exists(file), *c.why != 0);
    }
}

} // namespace
