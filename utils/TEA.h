#pragma once

#include <cstdint>
#include <string>

namespace utils {

// TEA block cipher with a chosen number of cycles. With `swap` the words of
// blocks and key are big-endian; otherwise little-endian.
class TEA {
public:
    // `key` is 16 bytes, or null for an all-zero key.
    TEA(const unsigned char* key, int cycles, bool swap);

    void encrypt(const unsigned char in[8], unsigned char out[8]) const;
    void decrypt(const unsigned char in[8], unsigned char out[8]) const;
    // Two words as the host holds them; swapped first when `swap` is set.
    void encrypt(const std::uint32_t in[2], std::uint32_t out[2]) const;
    void decrypt(const std::uint32_t in[2], std::uint32_t out[2]) const;

private:
    std::uint32_t keyWord(int index) const;

    int m_cycles;
    bool m_swap;
    unsigned char m_key[16];
};

// The string cipher of the custom-deck files: 32 cycles keyed with the first
// 16 bytes of `keyText` (zero-padded), independent 8-byte blocks, and the
// trailing length % 8 bytes XORed with a mask taken from the key. The result
// is exactly as long as the input; NUL bytes are ordinary bytes.
std::string tea_encrypt(const std::string& text, const std::string& keyText);
std::string tea_decrypt(const std::string& cipherText, const std::string& keyText);

} // namespace utils
