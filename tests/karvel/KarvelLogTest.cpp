/*
 * Tests the library's text log. A refused FFT set-up adds a line, and get_syslog_text hands text
 * out a buffer's worth at a time while keeping the rest. Text left undrained stays bounded and
 * keeps the newest whole lines, and SysLog::Take stops before a UTF-8 character that would not
 * fit.
 */
#include "karvel/SysLog.h"
#include "karvel/karvel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string DrainAll()
{
    std::string all;
    std::vector<char> buffer(KARVEL_LOG_BUFFER_BYTES);
    while (int64_t n = get_syslog_text(buffer.data(), 0))
        all.append(buffer.data(), size_t(n));
    return all;
}

} // namespace

TEST(KarvelLog, HandsOutAtMostTheBufferAndKeepsTheRest)
{
    DrainAll();
    set_up_display_fft(3, 48000, 0); // refused, and logged
    std::string line = "FFT set-up refused: 3 points\n";

    std::vector<char> buffer(10 + 16, '#');
    EXPECT_EQ(get_syslog_text(buffer.data(), 10), 10);
    EXPECT_EQ(std::string(buffer.data(), 10), line.substr(0, 10));
    EXPECT_EQ(std::string(buffer.data() + 10, 16), std::string(16, '#'));
    EXPECT_EQ(DrainAll(), line.substr(10));
    EXPECT_EQ(get_syslog_text(buffer.data(), 10), 0);
    EXPECT_EQ(get_syslog_text(nullptr, 0), 0);
}

TEST(KarvelLog, UndrainedTextIsBoundedAndKeepsTheNewestLines)
{
    DrainAll();
    for (int i = 0; i < 40000; ++i)
        set_up_display_fft(-i, 48000, 0);
    std::string all = DrainAll();
    EXPECT_LE(all.size(), 1'000'000u);
    // The last line is 34 bytes: 20 for the prefix, 6 for -39999 and 8 for " points\n".
    EXPECT_EQ(all.rfind("FFT set-up refused: -39999 points\n"), all.size() - 34);
    EXPECT_EQ(all.rfind("FFT set-up refused: ", 0), 0u); // starts on a whole line
}

TEST(KarvelLog, NeverSplitsAUtf8Character)
{
    karvel::SysLog log;
    log.Append("a\xC3\xA9\xE2\x82\xAC"); // a, e-acute (2 bytes), euro sign (3 bytes)
    char buffer[8];
    // Take(2) fits 'a', but the 2-byte e-acute would then need 3 bytes, so it returns 1. Take(4)
    // fits the e-acute but not the euro sign as well.
    EXPECT_EQ(log.Take(buffer, 2), 1);
    EXPECT_EQ(log.Take(buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "\xC3\xA9");
    EXPECT_EQ(log.Take(buffer, 2), 0); // the euro sign does not fit whole
    EXPECT_EQ(log.Take(buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "\xE2\x82\xAC\n");
}
