#pragma once

#include <cstddef>
#include <string>

// Hex helpers of the data-file key text: upper-case digits, blank-separated
// two-character tokens, letters up to 'Z' valued 10 to 35.

char intToHexChar(int value);
int hexCharToInt(char c);
// One byte per token, at most `capacity`; returns the number written.
std::size_t hexStringToBytes(const std::string& text, unsigned char* out, std::size_t capacity);
std::string bytesToHexString(const unsigned char* bytes, std::size_t count);
// Copy n bytes and terminate with a NUL (dst holds n + 1 bytes).
void CharToByte(const char* src, unsigned char* dst, std::size_t n);
void ByteToChar(const unsigned char* src, char* dst, std::size_t n);
