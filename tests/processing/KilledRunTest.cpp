// A run killed at any moment leaves an FFT file that opens with as many lines in every
// channel as times in TIMESTAMP.DAT. The run is a program of its own (a fork of this one
// would inherit the FFT library's threads without them).
#include "RunFixture.h"

#include "fftfile/ChannelFile.h"
#include "fftfile/NotesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr int kChannels = 40;

// Lines committed so far, read through a connection of our own; 0 while the file is busy.
uint64_t CommittedLines(const QString& path)
{
    const auto volume = VirtualVolume::Open(path);
    const auto times = volume ? TimestampFile::Read(*volume) : std::nullopt;
    return times ? times->Count() : 0;
}

// Runs killed-run into out and kills it once it has committed lines.
void RunAndKill(const QString& recording, const QString& out, bool notes, std::chrono::milliseconds extraWait)
{
    QList<QByteArray> args{KILLED_RUN, recording.toLocal8Bit(), out.toLocal8Bit(), QByteArray::number(kChannels), "5"};
    if (notes)
        args << "notes";
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KILLED_RUN, nullptr, nullptr, argv.data(), environ), 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CommittedLines(out) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(extraWait);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended (or failed) before it was killed";
}

void ExpectWholeLines(VirtualVolume& volume)
{
    const auto times = TimestampFile::Read(volume);
    ASSERT_TRUE(times);
    const uint64_t lines = times->Count();
    EXPECT_GT(lines, 0u);
    EXPECT_LT(lines, 25'000u);
    EXPECT_EQ(times->times.Size(), lines * 4) << "a time cut short";
    for (int c = 0; c < kChannels; ++c) {
        const VirtualFile child = volume.Child(QString::number(c));
        EXPECT_EQ(child.Length(), int64_t(lines) * 200 * 2) << "channel " << c;
    }
}

TEST(Processing, NotesSavedDuringARunSurviveAKillAsWholeNotesBesideWholeLines)
{
    RunFixture fixture;
    WavSpec wav;
    wav.pairs = 2'000'000;
    wav.tones = {{5000, 0.3}};
    const QString recording = fixture.WriteWav("long.wav", wav);
    const QString out = fixture.Path("noted.fft");
    RunAndKill(recording, out, true, std::chrono::milliseconds(20));
    ASSERT_FALSE(HasFatalFailure());
    const auto volume = VirtualVolume::Open(out);
    ASSERT_TRUE(volume);
    ExpectWholeLines(*volume);
    const std::optional<QString> notes = NotesFile::Read(*volume);
    ASSERT_TRUE(notes) << "the notes went missing";
    EXPECT_TRUE(QRegularExpression("^note \\d+$").match(*notes).hasMatch()) << notes->toStdString();
}

TEST(Processing, AKilledRunLeavesWholeLinesInEveryChannel)
{
    static int round = 0; // each repetition kills at another moment
    const auto extraWait = std::chrono::milliseconds(round++ * 7 % 40);

    RunFixture fixture;
    WavSpec wav;
    wav.pairs = 2'000'000; // some 30,000 lines at speed-up 64: far more than it writes before the kill
    wav.tones = {{5000, 0.3}};
    const QString recording = fixture.WriteWav("long.wav", wav);
    const QString out = fixture.Path("killed.fft");
    RunAndKill(recording, out, false, extraWait);
    ASSERT_FALSE(HasFatalFailure());
    const auto volume = VirtualVolume::Open(out);
    ASSERT_TRUE(volume);
    ExpectWholeLines(*volume);
}

} // namespace
