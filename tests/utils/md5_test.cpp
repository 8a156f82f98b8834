/*
 * Checks the one-call MD5 helper against published digests, then uses that helper as the yardstick
 * for the init, append and finish calls. The second test feeds the same data in pieces of several
 * sizes.
 */
#include "utils/Md5.h"
#include "utils/Md5Helper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Vector {
    const char* text;
    const char* digest;
};

// RFC 1321, appendix A.5.
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

} // namespace

TEST(Md5, RfcVectors)
{
    for (const Vector& v : kRfcVectors)
        EXPECT_EQ(Md5Helper::md5_hex(v.text, std::string(v.text).size()), v.digest) << '"' << v.text << '"';
}

TEST(Md5, StepsGiveTheSameDigestWhateverThePieces)
{
    // 200 bytes fed in pieces that straddle the 64-byte blocks and the
    // padding boundary at 56.
    std::string data;
    for (int i = 0; i < 200; ++i)
        data += static_cast<char>(i * 7);
    const std::string whole = Md5Helper::md5_hex(data.data(), data.size());

    for (std::size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 199u}) {
        md5_state_t state;
        md5_init(&state);
        for (std::size_t at = 0; at < data.size(); at += piece) {
            // The last piece takes what is left: with 55 the sizes run 55, 55, 55, 35.
            std::size_t n = std::min(piece, data.size() - at);
            md5_append(&state, reinterpret_cast<const unsigned char*>(data.data()) + at, n);
        }
        unsigned char digest[16];
        md5_finish(&state, digest);
        char hex[33];
        // Two digits and a terminator go in each time; the next pair overwrites the terminator,
        // and the last one lands in hex[32].
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_EQ(std::string(hex), whole) << piece;
    }
}
