// Signals for the signal-library tests: complex tones and noise written as the recorders write
// them (interleaved I/Q, little-endian), and the library's levels read back in dB.
#pragma once

#include "karvel/karvel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace karveltest {

using Signal = std::vector<std::complex<double>>; // full scale 1.0

struct Tone {
    double hz;
    double amplitude; // of the complex sine, full scale 1.0
};

inline Signal Tones(size_t pairs, double rate, std::initializer_list<Tone> tones, size_t firstPair = 0)
{
    Signal s(pairs);
    for (size_t n = 0; n < pairs; ++n)
        for (const Tone& t : tones)
            s[n] += std::polar(t.amplitude, 2 * std::numbers::pi * t.hz * double(firstPair + n) / rate);
    return s;
}

// White complex Gaussian noise of the given power per pair.
inline void AddNoise(Signal& s, double power, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0.0, std::sqrt(power / 2));
    for (auto& x : s)
        x += std::complex<double>(gauss(rng), gauss(rng));
}

inline std::vector<uint8_t> Pack16(const Signal& s)
{
    std::vector<uint8_t> out;
    auto put = [&out](double v) {
        auto q = static_cast<int16_t>(std::clamp(std::lround(v * 32768.0), -32768L, 32767L));
        out.push_back(uint8_t(q & 0xFF));
        out.push_back(uint8_t((q >> 8) & 0xFF));
    };
    for (auto& x : s) {
        put(x.real());
        put(x.imag());
    }
    return out;
}

inline std::vector<uint8_t> Pack24(const Signal& s)
{
    std::vector<uint8_t> out;
    auto put = [&out](double v) {
        auto q = static_cast<int32_t>(std::clamp(std::lround(v * 8388608.0), -8388608L, 8388607L));
        for (int b = 0; b < 3; ++b)
            out.push_back(uint8_t((static_cast<uint32_t>(q) >> (8 * b)) & 0xFF));
    };
    for (auto& x : s) {
        put(x.real());
        put(x.imag());
    }
    return out;
}

inline std::vector<uint8_t> Pack32(const Signal& s)
{
    std::vector<uint8_t> out;
    auto put = [&out](double v) {
        float f = static_cast<float>(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int b = 0; b < 4; ++b)
            out.push_back(uint8_t((bits >> (8 * b)) & 0xFF));
    };
    for (auto& x : s) {
        put(x.real());
        put(x.imag());
    }
    return out;
}

inline double Db(int16_t level)
{
    return level / 128.0;
}

// count values from low to high Hz, floor -200 dB.
inline std::vector<int16_t> Draw(int32_t count, int32_t low, int64_t high, int32_t* result = nullptr)
{
    std::vector<int16_t> values(count);
    int32_t r = draw_display_dB(0, count, low, high, values.data(), -50.0, -200.0, (low + high) / 2.0);
    if (result)
        *result = r;
    return values;
}

// FFTW wisdom goes to the build's test folder (ctest runs us inside the build), never to the
// user's own.
inline void UseTestDataFolder()
{
    std::string base;
    if (const char* tmp = std::getenv("VANTOREL_TEST_TMP"); tmp && *tmp)
        base = tmp;
    else if (char cwd[4096]; getcwd(cwd, sizeof cwd))
        base = std::string(cwd) + "/test-tmp";
    else
        base = "/tmp";
    setenv("XDG_DATA_HOME", (base + "/karvel-data").c_str(), 1);
}

} // namespace karveltest
