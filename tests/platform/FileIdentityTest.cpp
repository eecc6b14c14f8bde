// Which file a name stands for: one rule for every spelling of a file that is there, and the
// canonical path for a file that is not there yet.
#include "platform/FileIdentity.h"
#include "tests/support/ScopedMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary folder holding real/a.wav and real/b.wav with identical bytes.
// An empty real/sub is there for spellings that climb back out with "..".
class FileIdentityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(Path("real/sub"));
        a = Write("real/a.wav", "same bytes");
        b = Write("real/b.wav", "same bytes");
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Writes bytes to a file under the folder and returns its full name. A failed open is reported
    // but does not stop the test.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir;
    QString a, b;
};

TEST_F(FileIdentityTest, EverySpellingOfAFileThatIsThereIsTheSameFile)
{
    // Three more ways to reach a: a symbolic link, a hard link made with POSIX link, and a
    // symbolic link to the whole real folder.
    ASSERT_TRUE(QFile::link(a, Path("symlink.wav")));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(Path("hard.wav")).constData()), 0);
    ASSERT_TRUE(QFile::link(Path("real"), Path("linkdir")));
    struct Case {
        QString spelling;
        bool same;
    };
    const Case cases[] = {
        {a, true},
        {Path("real/sub/../a.wav"), true},
        {Path("symlink.wav"), true},
        {Path("hard.wav"), true},
        {Path("linkdir/a.wav"), true},
        {b, false}, // alike in every byte, still another file
        {Path("real/gone.wav"), false},
        {QString(), false},
    };
    // Each spelling is checked in both argument orders, so SameFile must agree either way. An
    // empty name matches nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling.toStdString());
        EXPECT_EQ(SameFile(c.spelling, a), c.same);
        EXPECT_EQ(SameFile(a, c.spelling), c.same);
    }
    // The hard link raises a's link count to 2, and a name with nothing behind it gives 0.
    EXPECT_EQ(LinkCount(a), 2u);
    EXPECT_EQ(LinkCount(b), 1u);
    EXPECT_EQ(LinkCount(Path("real/gone.wav")), 0u);
}

TEST_F(FileIdentityTest, AFileNotThereYetIsKnownByItsCanonicalPath)
{
    ASSERT_TRUE(QFile::link(Path("real"), Path("linkdir")));
    struct Case {
        QString spelling;
        bool same;
    };
    // new.fft is not written until after the loop, so the matches here come from the path alone.
    const QString missing = Path("real/new.fft");
    const Case cases[] = {
        {Path("real/sub/../new.fft"), true},
        {Path("linkdir/new.fft"), true},
        {Path("real/./new.fft"), true},
        {Path("real/other.fft"), false},
        {Path("real/sub/new.fft"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling.toStdString());
        EXPECT_EQ(SameFile(c.spelling, missing), c.same);
        // FileKey equality must give the same answer as SameFile for every spelling.
        EXPECT_EQ(FileKey(c.spelling) == FileKey(missing), c.same);
    }
    // Once there, the file is its own identity, whatever name it came by.
    Write("real/new.fft", "x");
    EXPECT_TRUE(SameFile(Path("linkdir/new.fft"), missing));
    EXPECT_FALSE(SameFile(missing, a));
}

TEST_F(FileIdentityTest, ABindMountSpellingIsTheSameFile)
{
    const ScopedMount bind = ScopedMount::Bind(Path("real"), Path("bind"));
    // Bind mounting can be refused, and the test is then skipped with ScopedMount's reason.
    if (!bind.Mounted())
        GTEST_SKIP() << bind.Why().toStdString();
    // No path cleaning or link resolving shows that these name one file.
    ASSERT_NE(QFileInfo(Path("bind/a.wav")).canonicalFilePath(), QFileInfo(a).canonicalFilePath());
    EXPECT_TRUE(SameFile(Path("bind/a.wav"), a));
    EXPECT_FALSE(SameFile(Path("bind/b.wav"), a));
    EXPECT_EQ(FileKey(Path("bind/a.wav")), FileKey(a));
}

TEST_F(FileIdentityTest, AnOpenFileKeepsItsIdentityWhenAnotherTakesItsName)
{
    // IdentityOf reads the identity through the open handle, while IdentityAt reads it through the
    // name.
    QFile open(a);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    const std::optional<FileIdentity> held = IdentityOf(open);
    ASSERT_TRUE(held);
    EXPECT_EQ(held, IdentityAt(a));
    // Renaming b over a gives the name a different file, while the open handle still reaches the
    // old one. The name b is gone, so neither an unopened QFile for it nor its path yields an
    // identity.
    ASSERT_EQ(std::rename(QFile::encodeName(b).constData(), QFile::encodeName(a).constData()), 0);
    EXPECT_NE(held, IdentityAt(a));
    EXPECT_EQ(held, IdentityOf(open));
    EXPECT_FALSE(IdentityOf(QFile(b)));
    EXPECT_FALSE(IdentityAt(b));
}

} // namespace
