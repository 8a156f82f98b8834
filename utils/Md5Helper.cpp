/*
 * Runs the three MD5 steps over one buffer and spells the 16 digest bytes as hex text.
 */
#include "utils/Md5Helper.h"

#include "utils/Md5.h"

#include <cstdio>

std::string Md5Helper::md5_hex(const void* bytes, std::size_t length)
{
    md5_state_t state;
    md5_init(&state);
    md5_append(&state, static_cast<const unsigned char*>(bytes), length);
    unsigned char digest[16];
    md5_finish(&state, digest);
    char text[33];
    // Each snprintf also writes a NUL that the next pair overwrites; the last one lands in
    // text[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return std::string(text, 32);
}
