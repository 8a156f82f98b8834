#pragma once

#include <cstddef>
#include <cstdint>

// The three steps of an MD5 digest (RFC 1321): start, feed bytes in any
// number of pieces, finish into 16 bytes.
struct md5_state_t {
    std::uint32_t abcd[4];
    std::uint64_t byteCount;
    unsigned char buffer[64];
};

void md5_init(md5_state_t* state);
void md5_append(md5_state_t* state, const unsigned char* data, std::size_t length);
void md5_finish(md5_state_t* state, unsigned char digest[16]);
