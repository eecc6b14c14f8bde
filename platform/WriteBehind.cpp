#include "platform/WriteBehind.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

WriteBehind::WriteBehind(const std::string& path, int64_t threshold) : threshold_(threshold)
{
    if (!path.empty())
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

WriteBehind::~WriteBehind()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

void WriteBehind::Wrote(int64_t bytes)
{
    if (fd_ < 0)
        return;
    std::unique_lock lock(mutex_);
    unsynced_ += bytes;
    // While a sync runs, what is written meanwhile waits for the next one.
    if (unsynced_ < threshold_ || due_)
        return;
    // Started at the first sync, so files that are only read never hold a thread. Without one
    // the writer's own syncs do all the work, which is no failure of its writes: due_ then
    // stays set, and no sync is asked for again.
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&WriteBehind::Run, this);
        } catch (const std::system_error&) {
            due_ = true;
            return;
        }
    }
    unsynced_ = 0;
    due_ = true;
    ++syncs_;
    lock.unlock();
    wake_.notify_one();
}

int64_t WriteBehind::Syncs()
{
    std::lock_guard lock(mutex_);
    return syncs_;
}

void WriteBehind::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return due_ || quit_; });
        if (quit_)
            return;
        lock.unlock();
        ::fdatasync(fd_);
        lock.lock();
        due_ = false;
    }
}
