/*
 * Computes an MD5 digest from input given in pieces of any size. Call md5_init once, md5_append as
 * often as needed, then md5_finish; a new message needs md5_init again. The state holds four
 * running words, the total byte count and the bytes of an unfinished block, and processBlock folds
 * each full 64-byte block into the words.
 */
#include "utils/Md5.h"

#include <cstring>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// n must be 1 to 31, since a shift by 32 is undefined; kShift stays within 4 to 23.
std::uint32_t rotateLeft(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void processBlock(std::uint32_t abcd[4], const unsigned char block[64])
{
    std::uint32_t x[16];
    // Built byte by byte, so host byte order and alignment do not matter: 01 02 03 04 gives
    // 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[4 * i]) | (std::uint32_t(block[4 * i + 1]) << 8)
             | (std::uint32_t(block[4 * i + 2]) << 16) | (std::uint32_t(block[4 * i + 3]) << 24);

    std::uint32_t a = abcd[0], b = abcd[1], c = abcd[2], d = abcd[3];
    // Each group of 16 steps reads every word once in its own order; step 17 takes word (5 * 17 +
    // 1) % 16 = 6.
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the words shift along, as it needs the old a and b. Sums wrap modulo
        // 2^32 by design.
        std::uint32_t next = b + rotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    abcd[0] += a;
    abcd[1] += b;
    abcd[2] += c;
    abcd[3] += d;
}

} // namespace

void md5_init(md5_state_t* state)
{
    state->abcd[0] = 0x67452301;
    state->abcd[1] = 0xefcdab89;
    state->abcd[2] = 0x98badcfe;
    state->abcd[3] = 0x10325476;
    state->byteCount = 0;
    std::memset(state->buffer, 0, sizeof state->buffer);
}

void md5_append(md5_state_t* state, const unsigned char* data, std::size_t length)
{
    if (!data || length == 0)
        return;
    // Must be taken before byteCount grows, as it tells where the buffered bytes end.
    std::size_t used = static_cast<std::size_t>(state->byteCount % 64);
    state->byteCount += length;
    if (used > 0) {
        // With 60 bytes buffered and 10 new ones, 4 complete the block and 6 remain for the code
        // below.
        std::size_t take = 64 - used < length ? 64 - used : length;
        std::memcpy(state->buffer + used, data, take);
        data += take;
        length -= take;
        if (used + take < 64)
            return;
        processBlock(state->abcd, state->buffer);
    }
    while (length >= 64) {
        processBlock(state->abcd, data);
        data += 64;
        length -= 64;
    }
    // The buffer holds nothing pending here, so the rest goes to its start.
    if (length > 0)
        std::memcpy(state->buffer, data, length);
}

void md5_finish(md5_state_t* state, unsigned char digest[16])
{
    // Saved first because the padding calls below also increase byteCount.
    std::uint64_t bits = state->byteCount * 8;
    static const unsigned char padding[64] = {0x80};
    std::size_t used = static_cast<std::size_t>(state->byteCount % 64);
    // Pads to 56 modulo 64, always by at least one byte: 10 used bytes need 46, while 60 need 60
    // and spill into another block.
    std::size_t padLength = used < 56 ? 56 - used : 120 - used;
    md5_append(state, padding, padLength);
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    // These 8 bytes fill the last block exactly, so it is processed before the words are read.
    md5_append(state, lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<unsigned char>(state->abcd[i] >> (8 * j));
}
