#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The data-file cipher: TEA with 16 cycles on independent 8-byte blocks; the
// last length % 8 bytes of a buffer stay clear, so cipher text is exactly as
// long as its plain text.
class TEA {
public:
    // Holds no key until Init.
    TEA();

    // Parses a key text of blank-separated two-character tokens (first 16
    // bytes, missing ones zero) and sets 16 cycles.
    bool Init(const std::string& keyText);

    void encrypt(const unsigned char in[8], unsigned char out[8]) const;
    void decrypt(const unsigned char in[8], unsigned char out[8]) const;
    void encrypt(const std::uint32_t in[2], std::uint32_t out[2]) const;
    void decrypt(const std::uint32_t in[2], std::uint32_t out[2]) const;

    // The buffer rule; `in` and `out` may be the same buffer.
    void encryptBuffer(const unsigned char* in, unsigned char* out, std::size_t length) const;
    void decryptBuffer(const unsigned char* in, unsigned char* out, std::size_t length) const;

    // Writes the first `length` bytes of `text` enciphered. The file is
    // replaced whole (temporary sibling, then rename); false when it could
    // not be written.
    bool SaveFile(const std::string& path, std::size_t length, const char* text) const;
    // Deciphers `data`; the text ends at its first NUL.
    std::string OpenFile(const char* data, std::size_t length) const;

private:
    std::int32_t m_cycles;
    std::uint32_t m_key[4];
};

// Turns a 32-character text into a key text of 16 two-character tokens, each
// followed by a blank. Autoreleased; valid until the frame ends.
const char* QMMakeKeyForTea(const char* text);
