/*
 * Encrypts and decrypts strings with TEA, and holds the block cipher itself. tea_encrypt and
 * tea_decrypt both go through transform, which builds a 16-byte key, runs the cipher over each
 * full 8-byte block and masks the remaining bytes. The byte versions of encrypt and decrypt pack a
 * block into two words, call the word versions and unpack the result. Byte order is fixed by
 * shifts, so the output does not depend on the host.
 */
#include "utils/TEA.h"

#include <cstring>

namespace utils {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
std::uint32_t byteSwap(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

std::uint32_t readLittleEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
         | (std::uint32_t(p[3]) << 24);
}

void writeLittleEndian(std::uint32_t v, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

struct Key16 {
    unsigned char bytes[16] = {};
};

// The struct starts zeroed, so a short text leaves zeros behind it; bytes after the 16th are
// ignored.
Key16 keyFromText(const std::string& keyText)
{
    Key16 key;
    std::memcpy(key.bytes, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
    return key;
}

// One body serves both directions, which keeps block layout and tail handling the same. An input
// of 11 bytes gives one block and a tail of 3 bytes; an empty input gives an empty string.
template <bool Encrypt>
std::string transform(const std::string& input, const std::string& keyText)
{
    Key16 key = keyFromText(keyText);
    TEA cipher(key.bytes, 32, false);
    std::string output(input.size(), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    std::size_t blocks = input.size() / 8;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (Encrypt)
            cipher.encrypt(in + 8 * b, out + 8 * b);
        else
            cipher.decrypt(in + 8 * b, out + 8 * b);
    }
    // The tail is too short for a block; a key-derived mask hides it.
    for (std::size_t j = 0; j < input.size() % 8; ++j) {
        // The mask depends only on key and position, so the same XOR hides and restores the byte.
        // With key bytes 0x12 and 0x34, 0x120 + 1 = 0x121 is cut to 0x21. j is at most 6, so j + 1
        // stays inside the key.
        unsigned mask = ((unsigned(key.bytes[j]) << 4) + (unsigned(key.bytes[j + 1]) >> 5)) & 0xFFu;
        out[8 * blocks + j] = static_cast<unsigned char>(in[8 * blocks + j] ^ mask);
    }
    return output;
}

} // namespace

TEA::TEA(const unsigned char* key, int cycles, bool swap) : m_cycles(cycles), m_swap(swap)
{
    if (key)
        std::memcpy(m_key, key, sizeof m_key);
    else
        std::memset(m_key, 0, sizeof m_key);
}

// The index must be 0 to 3; each word covers four key bytes, index 3 being bytes 12 to 15.
std::uint32_t TEA::keyWord(int index) const
{
    std::uint32_t word = readLittleEndian(m_key + 4 * index);
    return m_swap ? byteSwap(word) : word;
}

// Both input words are read before either output word is written, so in and out may be the same
// array. The arithmetic is unsigned and wraps modulo 2^32, which decrypt relies on.
void TEA::encrypt(const std::uint32_t in[2], std::uint32_t out[2]) const
{
    std::uint32_t y = m_swap ? byteSwap(in[0]) : in[0];
    std::uint32_t z = m_swap ? byteSwap(in[1]) : in[1];
    const std::uint32_t k0 = keyWord(0), k1 = keyWord(1), k2 = keyWord(2), k3 = keyWord(3);
    std::uint32_t sum = 0;
    for (int i = 0; i < m_cycles; ++i) {
        sum += kDelta;
        y += ((z << 4) + k0) ^ (z + sum) ^ ((z >> 5) + k1);
        // z is mixed with the y just changed, so the order of these two lines is part of the
        // cipher.
        z += ((y << 4) + k2) ^ (y + sum) ^ ((y >> 5) + k3);
    }
    out[0] = m_swap ? byteSwap(y) : y;
    out[1] = m_swap ? byteSwap(z) : z;
}

void TEA::decrypt(const std::uint32_t in[2], std::uint32_t out[2]) const
{
    std::uint32_t y = m_swap ? byteSwap(in[0]) : in[0];
    std::uint32_t z = m_swap ? byteSwap(in[1]) : in[1];
    const std::uint32_t k0 = keyWord(0), k1 = keyWord(1), k2 = keyWord(2), k3 = keyWord(3);
    // The value sum has after the last encrypting cycle, wrapped to 32 bits: 32 cycles give
    // 0xC6EF3720.
    std::uint32_t sum = kDelta * static_cast<std::uint32_t>(m_cycles);
    for (int i = 0; i < m_cycles; ++i) {
        // Undoes a cycle backwards: z was changed last, so it is restored first, while y still has
        // the value it was mixed with. sum is lowered only after both.
        z -= ((y << 4) + k2) ^ (y + sum) ^ ((y >> 5) + k3);
        y -= ((z << 4) + k0) ^ (z + sum) ^ ((z >> 5) + k1);
        sum -= kDelta;
    }
    out[0] = m_swap ? byteSwap(y) : y;
    out[1] = m_swap ? byteSwap(z) : z;
}

void TEA::encrypt(const unsigned char in[8], unsigned char out[8]) const
{
    // The word array selects the other overload, so this is not a recursion. As the block is
    // copied here first, out may be the same buffer as in.
    std::uint32_t words[2] = {readLittleEndian(in), readLittleEndian(in + 4)};
    encrypt(words, words);
    writeLittleEndian(words[0], out);
    writeLittleEndian(words[1], out + 4);
}

void TEA::decrypt(const unsigned char in[8], unsigned char out[8]) const
{
    std::uint32_t words[2] = {readLittleEndian(in), readLittleEndian(in + 4)};
    decrypt(words, words);
    writeLittleEndian(words[0], out);
    writeLittleEndian(words[1], out + 4);
}

std::string tea_encrypt(const std::string& text, const std::string& keyText)
{
    return transform<true>(text, keyText);
}

std::string tea_decrypt(const std::string& cipherText, const std::string& keyText)
{
    return transform<false>(cipherText, keyText);
}

} // namespace utils
