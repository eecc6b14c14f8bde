/*
 * Checks FileReference's answers for missing paths, default references, files and folders. Then
 * checks how OSVersion parses version strings, and that SleepInhibitor holds nothing when the
 * system bus cannot be reached.
 */
#include "platform/FileReference.h"
#include "platform/OSVersion.h"
#include "platform/SleepInhibitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Writes bytes to path, asserting that the open succeeds and every byte is written.
static void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(FileReference, MissingFileAnswersNo)
{
    QTemporaryDir tmp;
    const FileReference missing(tmp.filePath("nothing here.fft"));
    // A path with nothing behind it is still a valid reference. It reports no existence, zero
    // length, no dates and no children, and it fails to delete.
    EXPECT_TRUE(missing.IsValid());
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsFolder());
    EXPECT_EQ(missing.Length(), 0u);
    EXPECT_FALSE(missing.CreationDate().has_value());
    EXPECT_FALSE(missing.ModificationDate().has_value());
    EXPECT_TRUE(missing.Children().empty());
    EXPECT_FALSE(missing.Delete());
    EXPECT_EQ(missing.Name(), "nothing here.fft");
    EXPECT_EQ(missing.Parent(), FileReference(tmp.path()));

    // A default-constructed reference is invalid, and so are any child of it and the parent of the
    // root folder.
    const FileReference none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Exists());
    EXPECT_FALSE(none.Delete());
    EXPECT_FALSE(none.Child("x").IsValid());
    EXPECT_FALSE(FileReference("/").Parent().IsValid());
}

TEST(FileReference, FilesAndFolders)
{
    QTemporaryDir tmp;
    const FileReference folder(tmp.path());
    WriteFile(tmp.filePath("b.dat"), "12345");
    WriteFile(tmp.filePath("a.dat"), "");
    ASSERT_TRUE(QDir(tmp.path()).mkdir("sub"));

    const FileReference b = folder.Child("b.dat");
    EXPECT_TRUE(b.Exists());
    EXPECT_EQ(b.Length(), 5u);
    EXPECT_TRUE(b.CreationDate().has_value());
    EXPECT_EQ(b.NativePath(), QDir::toNativeSeparators(tmp.filePath("b.dat")));
    // A folder reports a length of 0.
    EXPECT_EQ(folder.Child("sub").Length(), 0u);

    // Children come back sorted by name with files and folders mixed together, and a plain file
    // has none.
    const auto children = folder.Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].Name(), "a.dat");
    EXPECT_EQ(children[1].Name(), "b.dat");
    EXPECT_EQ(children[2].Name(), "sub");
    EXPECT_TRUE(b.Children().empty());

    // Delete refuses a folder that still has entries and succeeds for an empty one.
    EXPECT_FALSE(folder.Delete()); // not empty
    EXPECT_TRUE(b.Delete());
    EXPECT_FALSE(b.Exists());
    EXPECT_TRUE(folder.Child("sub").Delete());
}

TEST(OSVersion, ParsesTheFirstTwoNumbers)
{
    // Only the first two dot-separated numbers count, and a missing minor gives 0. Text without a
    // number, or with one too large, gives 0 and 0.
    const struct { const char* text; int64_t major, minor; } cases[] = {
        {"22.04", 22, 4}, {"12", 12, 0}, {"14.2.1", 14, 2}, {"6.1.0-13-amd64", 6, 1},
        {"unknown", 0, 0}, {"", 0, 0}, {"99999999999999999999", 0, 0},
    };
    for (const auto& c : cases) {
        const OSVersion v = ParseOSVersion("x", QString::fromUtf8(c.text));
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
    }
    EXPECT_FALSE(CurrentOSVersion().name.isEmpty());
}

TEST(SleepInhibitor, WithoutASystemBusItQuietlyHoldsNothing)
{
    // Both the bus address and whether it was set are saved, so the environment can be restored
    // exactly, unset if it was unset.
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    const bool busSet = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    // Pointing the system bus at a path that does not exist makes Begin fail without needing a
    // real bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vantorel-test-bus");
    {
        int argc = 1;
        char name[] = "platform_tests";
        char* argv[] = {name, nullptr};
        // The application lives only inside the braces, so it and the inhibitor are gone before
        // the environment is restored.
        QCoreApplication app(argc, argv);
        SleepInhibitor inhibitor;
        EXPECT_FALSE(inhibitor.Begin("idle:sleep", "Vantorel", "Sync running", "block"));
        EXPECT_FALSE(inhibitor.IsHeld());
    }
    if (busSet)
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus);
    else
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
