/*
 * Tests for the KarvelLibrary wrapper around the shared signal library: one test binds the library
 * and drives a full line through it (FFT set-up, two half-block inserts, a dB draw, colour table,
 * pixel conversion, log text), the other checks that a missing library or missing function raises
 * FunctionNotFoundException naming the function. ToneBlock supplies the 16-bit I/Q input.
 */
#include "processing/KarvelLibrary.h"

#include "karvel/karvel.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// 16-bit little-endian I/Q of one complex tone.
std::vector<uint8_t> ToneBlock(int32_t pairs, double rate, double hz, double amplitude)
{
    std::vector<uint8_t> bytes;
    for (int32_t n = 0; n < pairs; ++n) {
        // Phase advances 2π·hz/rate per pair; at 250 Hz and rate 4096 one cycle spans 16.384
        // pairs.
        auto x = std::polar(amplitude, 2 * std::numbers::pi * hz * n / rate);
        for (double v : {x.real(), x.imag()}) {
            // Each component is scaled to the int16 range and rounded, then stored low byte first.
            auto q = static_cast<int16_t>(std::lround(v * 32767));
            bytes.push_back(uint8_t(q & 0xFF));
            bytes.push_back(uint8_t((q >> 8) & 0xFF));
        }
    }
    return bytes;
}

void ExpectFunctionNotFound(KarvelLibrary& library, const std::string& function)
{
    try {
        std::vector<char> buffer(64);
        // Any call that needs the function to be resolved raises the exception.
        library.get_syslog_text(buffer.data(), int64_t(buffer.size()));
        FAIL() << "no exception";
    } catch (const FunctionNotFoundException& e) {
        // The exception text must name the function that could not be resolved.
        EXPECT_NE(std::string(e.what()).find(function), std::string::npos) << e.what();
    }
}

} // namespace

TEST(KarvelLibrary, BindsTheFrameworksLibraryAndCallsThroughIt)
{
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd)); // inside the build: FFTW wisdom stays out of the user's folder
    // Overwrite flag 1 replaces any XDG_DATA_HOME already set.
    setenv("XDG_DATA_HOME", (std::string(cwd) + "/test-tmp").c_str(), 1);
    KarvelLibrary& lib = KarvelLibrary::Shared();
    EXPECT_NE(lib.Path().find("/lib/libkarvel.so"), std::string::npos);

    // A run's line: set-up, speed-up 2 inserts of half a block, one channel drawn around a carrier.
    const int32_t n = 4096, rate = 4096;
    auto block = ToneBlock(n, rate, 250, 0.5);
    ASSERT_EQ(lib.set_up_display_fft(n, rate), KARVEL_OK);
    ASSERT_EQ(lib.insert_new_data_16_bits(n, block.data(), n / 2), KARVEL_OK);
    // The second half starts at byte 2·n: each pair is 4 bytes, so this is pair n/2.
    ASSERT_EQ(lib.insert_new_data_16_bits(n, block.data() + 2 * n, n / 2), KARVEL_OK);
    std::vector<int16_t> line(200);
    ASSERT_EQ(lib.draw_display_dB(0, 200, 150, 350, line.data(), -50.0, -130.0, 250.0), KARVEL_OK);
    // Values are in 1/128 dB; amplitude 0.5 is 20·log10(0.5) ≈ -6.02 dB at the centre value.
    EXPECT_NEAR(line[100] / 128.0, -6.0, 0.1);

    std::vector<uint16_t> zeros(1024);
    EXPECT_EQ(lib.set_color_table(0, zeros.data(), zeros.data(), zeros.data()), KARVEL_OK);
    std::vector<uint32_t> pixels(2);
    // The two levels are the bottom (-130) and top (-50) bounds passed below, in 1/128 dB.
    int16_t levels[2] = {-130 * 128, -50 * 128};
    EXPECT_EQ(lib.convert_dB_to_pixels(pixels.data(), 8, 1, 2, levels, -50, -130), KARVEL_OK);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFF0000}));
    EXPECT_EQ(lib.convert_dB_to_pixels_max_only(pixels.data(), 8, 1, 2, levels, 1, -50, -130), KARVEL_OK);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFF0000}));

    std::vector<char> log(KARVEL_LOG_BUFFER_BYTES);
    int64_t count = lib.get_syslog_text(log.data());
    ASSERT_GT(count, 0);
    EXPECT_NE(std::string(log.data(), size_t(count)).find("FFT set up: 4096 points"), std::string::npos);
}

TEST(KarvelLibrary, MissingLibraryOrFunctionRaisesFunctionNotFound)
{
    KarvelLibrary missing("/nonexistent/lib/libkarvel.so");
    ExpectFunctionNotFound(missing, "get_syslog_text");
    // A failed lookup is retried and fails again on each call.
    ExpectFunctionNotFound(missing, "get_syslog_text"); // still missing at the next call

    KarvelLibrary lacking("libm.so.6"); // loads, but has none of our functions
    ExpectFunctionNotFound(lacking, "get_syslog_text");
    // Other entry points throw the same way, not only the log call.
    EXPECT_THROW(lacking.set_up_display_fft(4096, 48000), FunctionNotFoundException);
}
