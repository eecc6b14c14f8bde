// Keeps what a long write has put in the page cache flowing to the disk while the writer
// goes on, so the commit at the end has little left to sync. The writer reports what it
// wrote; past a threshold, a thread of this class syncs the file on a descriptor of its
// own. Those syncs only start early what the writer's own sync would do: a failure seen
// here is still reported to the writer's descriptor, and is ignored here.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class WriteBehind {
public:
    static constexpr int64_t DefaultThreshold = int64_t(32) << 20;

    // Does nothing when the file cannot be opened.
    explicit WriteBehind(const std::string& path, int64_t threshold = DefaultThreshold);
    // Waits for a sync in progress.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Cheap; never waits for the disk.
    void Wrote(int64_t bytes);
    // Syncs started so far, finished or not.
    int64_t Syncs();

private:
    void Run();

    int fd_ = -1;
    const int64_t threshold_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int64_t unsynced_ = 0;
    int64_t syncs_ = 0;
    bool due_ = false;
    bool quit_ = false;
    std::thread thread_;
};
