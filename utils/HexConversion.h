#pragma once

#include <cstddef>
#include <string>

namespace utils {

// Hex text as used by key texts: upper-case digits, two-character tokens
// separated by single blanks. Letters up to 'Z' are accepted (10 to 35), so a
// token's byte is (16 * first + second) mod 256.

// The digit for 0 to 15; '0' for anything else.
char intToHexChar(int value);
// 0-9 for digits, 10-35 for letters (either case), 0 for anything else.
int hexCharToInt(char c);
// "0A FF 10": n upper-case pairs, one blank between them, none at the end.
std::string bytesToHexString(const unsigned char* bytes, std::size_t count);
// One byte per blank-separated token, at most `capacity` of them; returns the
// number of bytes written.
std::size_t hexStringToBytes(const std::string& text, unsigned char* out, std::size_t capacity);

} // namespace utils
