// The library's pending log text, handed out by get_syslog_text. Bounded: when nobody drains
// it, the oldest lines go first.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace karvel {

class SysLog {
public:
    static constexpr size_t kMaxPending = 1'000'000;

    void Append(const std::string& line);
    // Moves up to capacity bytes, cut at a UTF-8 character boundary, into buffer.
    int64_t Take(char* buffer, int64_t capacity);

private:
    std::mutex mutex_;
    std::string pending_;
};

SysLog& Log();

} // namespace karvel
