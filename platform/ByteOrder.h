// Typed little- and big-endian access to raw bytes, shared by the binary stream and the memory block.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace byteorder {

// Copies into a local buffer first, so p need not be aligned for T; bytes are reversed only when
// the requested order differs from the machine's, e.g. a big-endian read of 00 01 on a
// little-endian machine gives 1.
template <typename T>
T load(const unsigned char* p, bool littleEndian)
{
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char tmp[sizeof(T)];
    std::memcpy(tmp, p, sizeof(T));
    if (littleEndian != (std::endian::native == std::endian::little)) {
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(tmp[i], tmp[sizeof(T) - 1 - i]);
    }
    T v;
    std::memcpy(&v, tmp, sizeof(T));
    return v;
}

// Mirror of load: the value's bytes are put in the requested order locally, then copied out with
// no alignment needed at p.
template <typename T>
void store(unsigned char* p, T v, bool littleEndian)
{
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char tmp[sizeof(T)];
    std::memcpy(tmp, &v, sizeof(T));
    if (littleEndian != (std::endian::native == std::endian::little)) {
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(tmp[i], tmp[sizeof(T) - 1 - i]);
    }
    std::memcpy(p, tmp, sizeof(T));
}

} // namespace byteorder
