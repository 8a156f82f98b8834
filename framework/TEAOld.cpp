/*
 * Stores a text by enciphering an 8-byte window that moves on by one byte at a time, and reads it
 * back from the first byte of each block.
 */
#include "framework/TEAOld.h"

#include "utils/FileFunctions.h"

#include <cstring>

std::string TEAOld::SaveFile(const char* text) const
{
    std::size_t length = text ? std::strlen(text) : 0;
    std::string cipherText(8 * length, '\0');
    auto* out = reinterpret_cast<unsigned char*>(cipherText.data());
    for (std::size_t i = 0; i < length; ++i) {
        // Zeros fill the window near the end: for "abc" the third block is 'c' and seven zeros.
        unsigned char block[8] = {};
        std::size_t available = length - i < 8 ? length - i : 8;
        std::memcpy(block, text + i, available);
        m_cipher.encrypt(block, out + 8 * i);
    }
    return cipherText;
}

bool TEAOld::SaveFile_2(const std::string& path, const char* text) const
{
    return utils::writeFile(path, "wb", SaveFile(text));
}

std::string TEAOld::OpenFile(const char* data, std::size_t length) const
{
    std::string text;
    if (!data)
        return text;
    text.reserve(length / 8);
    // An incomplete last block is ignored, so 20 bytes give 2 characters.
    for (std::size_t j = 0; j + 8 <= length; j += 8) {
        unsigned char block[8];
        m_cipher.decrypt(reinterpret_cast<const unsigned char*>(data) + j, block);
        text += static_cast<char>(block[0]);
    }
    return text;
}
