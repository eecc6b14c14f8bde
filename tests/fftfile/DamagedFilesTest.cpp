// Damaged copies of a good FFT file: opening for viewing refuses each with one message that
// names the file and the damage (or refuses the channel that cannot be read whole), no
// length is believed past what the file holds, and the dump ends on every one.
#include "FftTestSupport.h"
#include "tests/support/DamagedFftFiles.h"

#include "fftfile/FftFileCheck.h"
#include "fftfile/SqliteStatement.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// Messages from opening the file and loading each channel it lists.
QStringList ViewerMessages(const QString& path)
{
    QString message;
    const auto file = FftFileCheck::Open(path, &message);
    if (!file)
        return {message};
    QStringList out;
    for (const QString& name : file->channels) {
        if (!FftFileCheck::LoadChannel(file->volume->Child(name), file->timestamps->displayWidth, UINT64_MAX, &message))
            out << message;
    }
    return out;
}

TEST(DamagedFftFiles, EachIsRefusedWithItsDamageNamedAndNoLengthBeyondTheFile)
{
    ScratchDir dir;
    const QString good = dir.Path("good.fft");
    damaged::WriteGoodFile(good);
    EXPECT_TRUE(ViewerMessages(good).isEmpty());

    for (const damaged::Damage& d : damaged::Table()) {
        SCOPED_TRACE(d.name);
        const QString path = dir.Path(QString("%1.fft").arg(d.name));
        ASSERT_TRUE(QFile::copy(good, path));
        d.apply(path);

        const QStringList messages = ViewerMessages(path);
        ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        EXPECT_TRUE(messages[0].startsWith(QFileInfo(path).fileName() + " is damaged: ")) << messages[0].toStdString();

        // Whatever still opens believes no child longer than the file itself.
        if (auto v = VirtualVolume::Open(path)) {
            for (const VirtualFile& child : v->Children()) {
                try {
                    EXPECT_LE(child.Length(), QFileInfo(path).size()) << child.Name().toStdString();
                } catch (const IOException&) {
                    // a child the keys cannot reach is refused, not read
                }
            }
        }

        QProcess dump;
        dump.start(FFTFILE_DUMP, {path});
        ASSERT_TRUE(dump.waitForFinished(60000));
        EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(dump.exitCode() == 0 || dump.exitCode() == 2) << dump.readAllStandardError().toStdString();
    }
}

// Stray bytes after the last line of some channels: the file opens and each channel shows
// its whole lines, unless no channel agrees with the header's width, by ending on a whole
// line or by holding a whole line for each line time (or one fewer, a run stopped between
// the time and its line).
TEST(DamagedFftFiles, StrayBytesAfterAChannelsLastLineAreLeftUnreadUnlessNoChannelAgreesWithTheWidth)
{
    ScratchDir dir;
    const QString good = dir.Path("good.fft");
    damaged::WriteGoodFile(good);
    const QString second = damaged::kChannels[1];
    const struct {
        const char* name;
        QStringList strayIn;
        bool oneChannel;
        int extraTimes;
        bool opens;
    } cases[] = {
        {"second", {second}, false, 0, true},
        {"first", {damaged::kChannels[0]}, false, 0, true},
        {"both", damaged::kChannels, false, 0, true},
        {"only", {damaged::kChannels[0]}, true, 0, true},
        {"only-stopped-before-its-line", {damaged::kChannels[0]}, true, 1, true},
        {"only-two-times-short", {damaged::kChannels[0]}, true, 2, false},
        {"both-two-times-short", damaged::kChannels, false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.Path(QString("stray-%1.fft").arg(c.name));
        ASSERT_TRUE(QFile::copy(good, path));
        if (c.oneChannel)
            damaged::DropChild(path, second);
        for (const QString& channel : c.strayIn)
            damaged::AppendStrayBytes(path, channel);
        if (c.extraTimes > 0)
            damaged::AppendStrayBytes(path, TimestampFile::Name, QByteArray(4 * c.extraTimes, '\x01'));

        const QStringList messages = ViewerMessages(path);
        if (!c.opens) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0],
                      QFileInfo(path).fileName() + " is damaged: no channel holds whole lines of the 200 values "
                                                   "TIMESTAMP.DAT gives");
            continue;
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        const auto file = FftFileCheck::Open(path, nullptr);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->channels.size(), c.oneChannel ? 1 : 2);
        const auto original = VirtualVolume::Open(good);
        for (const QString& name : file->channels) {
            const auto levels = FftFileCheck::LoadChannel(file->volume->Child(name), damaged::kWidth, UINT64_MAX, nullptr);
            ASSERT_TRUE(levels);
            const MemoryBlock expected = ChannelFile::ReadLines(original->Child(name), damaged::kWidth);
            ASSERT_EQ(levels->Size(), damaged::kLines * damaged::kWidth * 2);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(levels->Data()), qsizetype(levels->Size())),
                      QByteArray(reinterpret_cast<const char*>(expected.Data()), qsizetype(expected.Size())));
        }
    }
}

// A file that another connection holds locked while it writes is reported as such, not as
// an invalid file.
TEST(DamagedFftFiles, AFileLockedByItsWriterSaysSo)
{
    ScratchDir dir;
    const QString path = dir.Path("busy.fft");
    damaged::WriteGoodFile(path);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    VirtualVolume::SetBusyTimeout(std::chrono::milliseconds(10));
    QString message;
    EXPECT_FALSE(FftFileCheck::Open(path, &message));
    EXPECT_EQ(message, "busy.fft is being written by another program");
    VirtualVolume::SetBusyTimeout(std::chrono::milliseconds(5000));
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_TRUE(FftFileCheck::Open(path, &message));

    EXPECT_FALSE(FftFileCheck::Open(dir.Path("garbage"), &message));
    WriteFile(dir.Path("garbage.fft"), QByteArray(5000, 'x'));
    EXPECT_FALSE(FftFileCheck::Open(dir.Path("garbage.fft"), &message));
    EXPECT_EQ(message, "Not a valid FFT file");
}

} // namespace
