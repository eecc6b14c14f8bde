// A run killed without closing its FFT file: the reopened file holds every line up to
// the last commit, and nothing half-written.

#include "FftTestSupport.h"

#include "fftfile/ChannelFile.h"
#include "fftfile/TimestampFile.h"

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kChannels = 8;

std::vector<int16_t> Line(int channel, uint32_t line)
{
    std::vector<int16_t> values(kWidth);
    for (int i = 0; i < kWidth; ++i)
        values[size_t(i)] = int16_t((line * 7 + uint32_t(channel) * 13 + uint32_t(i)) % 60000 - 30000);
    return values;
}

// The part of a run the container sees: one time and one line per channel per line.
class FakeRun {
public:
    explicit FakeRun(const QString& path) : volume(VirtualVolume::Create(path))
    {
        timestamps = TimestampFile::Create(*volume, 200, kWidth);
        for (int c = 0; c < kChannels; ++c)
            channels.push_back(ChannelFile::Create(*volume, QString("%1").arg(531 + 9 * c, 5, 10, QChar('0')) + ".000"));
    }
    void WriteLines(uint32_t count)
    {
        for (uint32_t end = next + count; next < end; ++next) {
            timestamps->WriteUInt32(1700000000 + next);
            for (int c = 0; c < kChannels; ++c)
                ChannelFile::WriteLine(*channels[size_t(c)], next, kWidth, Line(c, next).data());
        }
    }

    std::shared_ptr<VirtualVolume> volume;
    std::unique_ptr<BinaryStream> timestamps;
    std::vector<std::unique_ptr<BinaryStream>> channels;
    uint32_t next = 0;
};

// Runs body in a child process, waits for its signal that it is done, then kills it.
// Whatever body leaves open stays open: the run it starts is never closed, only killed.
void RunAndKill(const std::function<void()>& body)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        try {
            body();
        } catch (...) {
            _exit(3);
        }
        const char done = 1;
        (void)!write(ready[1], &done, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char done = 0;
    EXPECT_EQ(read(ready[0], &done, 1), 1) << "the writer did not get to the end";
    close(ready[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

std::string IntegrityCheck(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

// Every channel and the time file hold exactly `lines` whole lines of the run's bytes.
void ExpectLines(const QString& path, uint32_t lines)
{
    auto v = VirtualVolume::Open(path);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->Count(), kChannels + 1);
    const auto times = TimestampFile::Read(*v);
    ASSERT_TRUE(times);
    ASSERT_EQ(times->Count(), lines);
    EXPECT_EQ(times->Time(lines - 1), 1700000000 + lines - 1);
    for (int c = 0; c < kChannels; ++c) {
        const VirtualFile child = *v->ChildAt(c + 1);
        ASSERT_EQ(ChannelFile::LineCount(child.Length(), kWidth), lines) << child.Name().toStdString();
        const MemoryBlock block = ChannelFile::ReadLines(child, kWidth);
        for (uint32_t k = 0; k < lines; k += lines / 7 + 1)
            ASSERT_EQ(block.Int16Value((uint64_t(k) * kWidth + 5) * 2), Line(c, k)[5]) << c << " line " << k;
    }
}

TEST(CrashSafety, AKilledRunKeepsEveryCommittedLine)
{
    ScratchDir dir;
    const QString path = dir.Path("killed.fft");
    RunAndKill([&] {
        auto& run = *new FakeRun(path);
        run.volume->SetCommitInterval(std::chrono::hours(1));
        run.WriteLines(300);
        run.volume->Flush();
        // More than the page cache holds, so uncommitted pages reach the file itself and
        // only the journal can take them back.
        run.WriteLines(3000);
    });
    EXPECT_TRUE(QFile::exists(path + "-journal"));
    ExpectLines(path, 300);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_FALSE(QFile::exists(path + "-journal"));
}

TEST(CrashSafety, ARunCommitsOnItsOwnWhenDue)
{
    ScratchDir dir;
    const QString path = dir.Path("due.fft");
    RunAndKill([&] {
        auto& run = *new FakeRun(path);
        run.volume->SetCommitInterval(std::chrono::milliseconds(20));
        run.WriteLines(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        run.WriteLines(1);
    });
    auto v = VirtualVolume::Open(path);
    ASSERT_TRUE(v);
    // The time of line 50 was the first write after the pause and committed everything
    // before it; a later commit may have cut line 50 between two channels.
    const auto timestamps = TimestampFile::Read(*v);
    ASSERT_TRUE(timestamps);
    const uint64_t times = timestamps->Count();
    EXPECT_GE(times, 51u);
    for (int c = 0; c < kChannels; ++c)
        EXPECT_GE(ChannelFile::LineCount(v->ChildAt(c + 1)->Length(), kWidth), times - 1);
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(CrashSafety, ALeftoverJournalNeverReachesANewFileOfTheSameName)
{
    ScratchDir dir;
    const QString path = dir.Path("again.fft");
    RunAndKill([&] {
        auto& run = *new FakeRun(path);
        run.volume->SetCommitInterval(std::chrono::hours(1));
        run.WriteLines(10);
        run.volume->Flush();
        run.WriteLines(3000);
    });
    ASSERT_TRUE(QFile::exists(path + "-journal"));
    ASSERT_TRUE(QFile::remove(path));
    {
        FakeRun run(path);
        run.WriteLines(20);
    }
    ExpectLines(path, 20);
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

} // namespace
