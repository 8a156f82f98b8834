#pragma once

#include <cstdint>

// The textbook TEA round function, written independently of the game's
// ciphers so their tests have known answers to compare with.
namespace referencetea {

inline void encrypt(std::uint32_t v[2], const std::uint32_t k[4], int cycles)
{
    std::uint32_t y = v[0], z = v[1], sum = 0;
    for (int i = 0; i < cycles; ++i) {
        sum += 0x9E3779B9u;
        y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    }
    v[0] = y;
    v[1] = z;
}

inline std::uint32_t littleEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

inline std::uint32_t bigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

} // namespace referencetea
