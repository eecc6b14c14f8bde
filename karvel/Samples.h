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
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
                                         | static_cast<uint32_t>(p[2]) << 16);
        if (v & 0x800000)
            v -= 0x1000000;
        return v * (1.0f / 8388608.0f);
    } else {
        float v;
        std::memcpy(&v, p, 4);
        // Garbage floats must not spread NaN or infinity over a whole spectrum.
        constexpr float kLimit = 1e9f;
        if (!std::isfinite(v))
            return 0.0f;
        return std::fmax(-kLimit, std::fmin(kLimit, v));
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
