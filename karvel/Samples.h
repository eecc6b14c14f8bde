// Decoding interleaved I/Q pairs of the three recorded widths to complex floats at one scale
// (integer full scale and float full scale both become 1.0).
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

namespace karvel {

using Complex = std::complex<float>;

enum class SampleWidth { Int16 = 2, Int24 = 3, Float32 = 4 };

inline size_t BytesPerPair(SampleWidth w)
{
    return 2 * static_cast<size_t>(w);
}

template <SampleWidth W>
inline float DecodeValue(const uint8_t* p)
{
    if constexpr (W == SampleWidth::Int16) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v * (1.0f / 32768.0f);
    } else if constexpr (W == SampleWidth::Int24) {
        const uint32_t u = static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16
                         | static_cast<uint32_t>(p[2]) << 24;
        return static_cast<float>(static_cast<int32_t>(u) >> 8) * (1.0f / 8388608.0f);
    } else {
        float v;
        std::memcpy(&v, p, 4);
        // Garbage floats must not spread NaN or infinity over a whole spectrum.
        constexpr float kLimit = 1e9f;
        // Without branches or libm calls, so whole blocks vectorise; v - v is 0 only when v is finite.
        const float clamped = v < -kLimit ? -kLimit : v > kLimit ? kLimit : v;
        return v - v == 0.0f ? clamped : 0.0f;
    }
}

// Pair i of interleaved pairs of width W.
template <SampleWidth W>
struct PairReader {
    const uint8_t* bytes;
    Complex operator()(size_t i) const
    {
        const uint8_t* p = bytes + i * 2 * static_cast<size_t>(W);
        return {DecodeValue<W>(p), DecodeValue<W>(p + static_cast<size_t>(W))};
    }
};

template <SampleWidth W>
inline void DecodePairs(const uint8_t* bytes, size_t count, Complex* out)
{
    constexpr size_t half = static_cast<size_t>(W);
    for (size_t i = 0; i < count; ++i, bytes += 2 * half)
        out[i] = {DecodeValue<W>(bytes), DecodeValue<W>(bytes + half)};
}

// count pairs from bytes into out, for a width known only at run time.
inline void DecodePairs(SampleWidth w, const uint8_t* bytes, size_t count, Complex* out)
{
    switch (w) {
    case SampleWidth::Int16: return DecodePairs<SampleWidth::Int16>(bytes, count, out);
    case SampleWidth::Int24: return DecodePairs<SampleWidth::Int24>(bytes, count, out);
    case SampleWidth::Float32: return DecodePairs<SampleWidth::Float32>(bytes, count, out);
    }
}

} // namespace karvel
