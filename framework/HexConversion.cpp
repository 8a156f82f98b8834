/*
 * Forwards the hex conversions to the utils functions and copies raw bytes between char and
 * unsigned char buffers.
 */
#include "framework/HexConversion.h"

#include "utils/HexConversion.h"

#include <cstring>

char intToHexChar(int value) { return utils::intToHexChar(value); }

int hexCharToInt(char c) { return utils::hexCharToInt(c); }

std::size_t hexStringToBytes(const std::string& text, unsigned char* out, std::size_t capacity)
{
    return utils::hexStringToBytes(text, out, capacity);
}

std::string bytesToHexString(const unsigned char* bytes, std::size_t count)
{
    return utils::bytesToHexString(bytes, count);
}

void CharToByte(const char* src, unsigned char* dst, std::size_t n)
{
    std::memcpy(dst, src, n);
    // With n = 16 the NUL goes to dst[16], the seventeenth byte; with n = 0 it is all that is
    // written.
    dst[n] = 0;
}

void ByteToChar(const unsigned char* src, char* dst, std::size_t n)
{
    std::memcpy(dst, src, n);
    dst[n] = 0;
}
