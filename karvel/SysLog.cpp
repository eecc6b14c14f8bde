/*
 * Collects log lines in one bounded buffer and hands them out in pieces; both sides hold mutex_.
 */
#include "SysLog.h"

#include <cstring>

namespace karvel {

static bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void SysLog::Append(const std::string& line)
{
    std::lock_guard lock(mutex_);
    pending_ += line;
    pending_ += '\n';
    if (pending_.size() <= kMaxPending)
        return;
    size_t drop = pending_.size() - kMaxPending;
    // A size of 1,000,050 drops 50 bytes, rounded up to the end of the line holding byte 50, so no
    // partial line remains.
    size_t lineEnd = pending_.find('\n', drop);
    pending_.erase(0, lineEnd == std::string::npos ? pending_.size() : lineEnd + 1);
}

int64_t SysLog::Take(char* buffer, int64_t capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    std::lock_guard lock(mutex_);
    size_t n = std::min<size_t>(pending_.size(), static_cast<size_t>(capacity));
    // Only a cut that leaves text behind backs off to a character start.
    if (n < pending_.size())
        while (n > 0 && IsUtf8Continuation(pending_[n]))
            --n;
    std::memcpy(buffer, pending_.data(), n);
    pending_.erase(0, n);
    return static_cast<int64_t>(n);
}

SysLog& Log()
{
    static SysLog log;
    return log;
}

} // namespace karvel
