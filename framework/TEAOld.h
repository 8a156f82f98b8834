#pragma once

#include "framework/TEA.h"

#include <cstddef>
#include <string>

// The earlier form of the data-file cipher: each plain byte i becomes the
// 8-byte block that starts at byte i, so cipher text is eight times longer.
class TEAOld {
public:
    bool Init(const std::string& keyText) { return m_cipher.Init(keyText); }

    void encrypt(const unsigned char in[8], unsigned char out[8]) const { m_cipher.encrypt(in, out); }
    void decrypt(const unsigned char in[8], unsigned char out[8]) const { m_cipher.decrypt(in, out); }

    // 8 * strlen(text) cipher bytes.
    std::string SaveFile(const char* text) const;
    // Writes SaveFile(text) to the path (replaced whole); false when it
    // could not be written.
    bool SaveFile_2(const std::string& path, const char* text) const;
    // One plain byte per whole 8-byte block.
    std::string OpenFile(const char* data, std::size_t length) const;

private:
    TEA m_cipher;
};
