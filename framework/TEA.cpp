/*
 * Enciphers and deciphers buffers with the TEA block cipher. QMMakeKeyForTea spaces out a raw key
 * text, Init parses such a text into four key words, and SaveFile and OpenFile then pass their
 * data through the buffer functions, which work block by block. Init has to run first, and both
 * directions need the same key.
 */
#include "framework/TEA.h"

#include "engine/base/String.h"
#include "framework/HexConversion.h"
#include "framework/QMFunctions.h"
#include "utils/FileFunctions.h"

#include <cstring>
#include <vector>

namespace {

// TEA's standard round constant. The running sum grows by it in each cycle and wraps modulo 2^32,
// which is well defined for unsigned values.
constexpr std::uint32_t kDelta = 0x9E3779B9u;

// Little-endian by shifts, so the result does not depend on the host's byte order or on alignment:
// bytes 01 02 00 00 give 0x0201.
std::uint32_t readWord(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
         | (std::uint32_t(p[3]) << 24);
}

void writeWord(std::uint32_t v, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

// With zero cycles both directions copy a block through unchanged until Init has run.
TEA::TEA() : m_cycles(0), m_key{0, 0, 0, 0} {}

bool TEA::Init(const std::string& keyText)
{
    unsigned char bytes[16] = {};
    hexStringToBytes(keyText, bytes, sizeof bytes);
    for (int i = 0; i < 4; ++i)
        m_key[i] = readWord(bytes + 4 * i);
    m_cycles = 16;
    return true;
}

void TEA::encrypt(const std::uint32_t in[2], std::uint32_t out[2]) const
{
    // Both words are read before anything is written, so `in` and `out` may be the same array; the
    // byte versions rely on this.
    std::uint32_t y = in[0], z = in[1], sum = 0;
    for (int i = 0; i < m_cycles; ++i) {
        sum += kDelta;
        y += ((z << 4) + m_key[0]) ^ (z + sum) ^ ((z >> 5) + m_key[1]);
        // This uses the y just changed above, so decrypt must undo z before y.
        z += ((y << 4) + m_key[2]) ^ (y + sum) ^ ((y >> 5) + m_key[3]);
    }
    out[0] = y;
    out[1] = z;
}

void TEA::decrypt(const std::uint32_t in[2], std::uint32_t out[2]) const
{
    std::uint32_t y = in[0], z = in[1];
    // Starts at the sum encrypt ended with: 16 * 0x9E3779B9 modulo 2^32 is 0xE3779B90.
    std::uint32_t sum = kDelta * static_cast<std::uint32_t>(m_cycles);
    for (int i = 0; i < m_cycles; ++i) {
        z -= ((y << 4) + m_key[2]) ^ (y + sum) ^ ((y >> 5) + m_key[3]);
        y -= ((z << 4) + m_key[0]) ^ (z + sum) ^ ((z >> 5) + m_key[1]);
        sum -= kDelta;
    }
    out[0] = y;
    out[1] = z;
}

void TEA::encrypt(const unsigned char in[8], unsigned char out[8]) const
{
    std::uint32_t words[2] = {readWord(in), readWord(in + 4)};
    encrypt(words, words);
    writeWord(words[0], out);
    writeWord(words[1], out + 4);
}

void TEA::decrypt(const unsigned char in[8], unsigned char out[8]) const
{
    std::uint32_t words[2] = {readWord(in), readWord(in + 4)};
    decrypt(words, words);
    writeWord(words[0], out);
    writeWord(words[1], out + 4);
}

void TEA::encryptBuffer(const unsigned char* in, unsigned char* out, std::size_t length) const
{
    // For a length of 21, whole is 16: two blocks are enciphered and the last 5 bytes are copied
    // as they are. In place, that tail is already where it belongs.
    std::size_t whole = length - length % 8;
    for (std::size_t offset = 0; offset < whole; offset += 8)
        encrypt(in + offset, out + offset);
    if (in != out && length > whole)
        std::memmove(out + whole, in + whole, length - whole);
}

void TEA::decryptBuffer(const unsigned char* in, unsigned char* out, std::size_t length) const
{
    std::size_t whole = length - length % 8;
    for (std::size_t offset = 0; offset < whole; offset += 8)
        decrypt(in + offset, out + offset);
    if (in != out && length > whole)
        std::memmove(out + whole, in + whole, length - whole);
}

bool TEA::SaveFile(const std::string& path, std::size_t length, const char* text) const
{
    std::vector<unsigned char> buffer(length);
    if (length > 0) {
        // Null text is refused only when bytes are wanted; a length of 0 writes an empty file.
        if (!text)
            return false;
        encryptBuffer(reinterpret_cast<const unsigned char*>(text), buffer.data(), length);
    }
    return utils::writeFile(path, "wb", buffer.data(), buffer.size());
}

std::string TEA::OpenFile(const char* data, std::size_t length) const
{
    if (!data || length == 0)
        return {};
    std::vector<unsigned char> buffer(length);
    decryptBuffer(reinterpret_cast<const unsigned char*>(data), buffer.data(), length);
    // Without a NUL, end reaches length and the whole buffer is returned.
    std::size_t end = 0;
    while (end < length && buffer[end] != 0)
        ++end;
    return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(end));
}

const char* QMMakeKeyForTea(const char* text)
{
    std::size_t length = text ? std::strlen(text) : 0;
    QMAssert(length == 32, "做为TEA的密钥长度必须为32个字符");
    if (length > 32)
        length = 32;
    std::string keyText;
    // 32 characters plus 16 blanks make 48. "abcd" becomes "ab cd ", and null text gives an empty
    // key text.
    keyText.reserve(48);
    for (std::size_t i = 0; i < length; ++i) {
        keyText += text[i];
        if (i % 2 == 1)
            keyText += ' ';
    }
    return engine::String::create(keyText)->getCString();
}
