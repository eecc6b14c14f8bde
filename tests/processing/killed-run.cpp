// A processing run to be killed: runs RECORDING into OUT.fft (which must not exist) with
// CHANNELS channels and a commit every COMMIT_MS, then waits to be killed. With "notes" it
// saves "note 0" before the run and "note 1", "note 2", ... into NOTES.DAT while the run
// writes, as the Notes window does. Exits 0 if the run ends first, 2 on a usage or set-up
// error.
#include "fftfile/ChannelFile.h"
#include "fftfile/NotesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "processing/ReadDataThread.h"
#include "processing/RunFlags.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "notes")) {
        std::fprintf(stderr, "usage: killed-run RECORDING OUT.fft CHANNELS COMMIT_MS [notes]\n");
        return 2;
    }
    auto volume = VirtualVolume::Create(QString::fromLocal8Bit(argv[2]));
    if (!volume) {
        std::fprintf(stderr, "cannot create %s\n", argv[2]);
        return 2;
    }
    volume->SetCommitInterval(std::chrono::milliseconds(std::stoi(argv[4])));

    ReadDataThread thread;
    thread.fftSize = 4096;
    thread.DisplayFreqWidth = 2000;
    thread.displayWidth = 200;
    thread.speedupValue = 64;
    thread.divideValue = 1;
    thread.timestampStream = TimestampFile::Create(*volume, thread.DisplayFreqWidth, thread.displayWidth);
    const int channels = std::stoi(argv[3]);
    for (int c = 0; c < channels; ++c) {
        auto channel = std::make_shared<FrequencyClass>();
        channel->frequency = 990 + c * 0.5;
        const QString name = QString::number(c);
        channel->storageFile = volume->Child(name);
        channel->theStream = ChannelFile::Create(*volume, name);
        thread.theFrequencies.push_back(channel);
    }
    thread.filesToOpen = {QString::fromLocal8Bit(argv[1])};
    const bool notes = argc == 6;
    if (notes) {
        NotesFile::Write(*volume, QStringLiteral("note 0"));
        volume->Flush();
    }
    const std::shared_ptr<VirtualVolume> shared = volume;
    RunFlags flags;
    thread.Init(flags, ProcessingSettings{}, std::move(volume));
    for (int n = 1; !thread.doneProcessing.load(std::memory_order_acquire); ++n) {
        if (notes)
            NotesFile::Write(*shared, QStringLiteral("note %1").arg(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(notes ? 1 : 5));
    }
    std::fprintf(stderr, "the run ended before it was killed\n");
    return 0;
}
