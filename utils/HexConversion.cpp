#include "utils/HexConversion.h"

namespace utils {

char intToHexChar(int value)
{
    static const char digits[] = "0123456789ABCDEF";
    if (value < 0 || value > 15)
        return '0';
    return digits[value];
}

int hexCharToInt(char c)
{
    // ASCII only: the key texts never hold anything else, and this keeps the
    // result independent of the locale.
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 0;
}

std::string bytesToHexString(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    if (!bytes || count == 0)
        return text;
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += intToHexChar(bytes[i] >> 4);
        text += intToHexChar(bytes[i] & 0x0F);
    }
    return text;
}

std::size_t hexStringToBytes(const std::string& text, unsigned char* out, std::size_t capacity)
{
    std::size_t written = 0;
    std::size_t start = 0;
    auto emit = [&](std::size_t begin, std::size_t end) {
        if (written >= capacity)
            return;
        // A missing second (or first) character counts as NUL, i.e. 0.
        int high = begin < end ? hexCharToInt(text[begin]) : 0;
        int low = begin + 1 < end ? hexCharToInt(text[begin + 1]) : 0;
        out[written++] = static_cast<unsigned char>((16 * high + low) & 0xFF);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            emit(start, i); // two blanks in a row give an empty token
            start = i + 1;
        }
    }
    if (start < text.size())
        emit(start, text.size());
    return written;
}

} // namespace utils
