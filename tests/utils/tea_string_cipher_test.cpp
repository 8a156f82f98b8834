/*
 * Checks the TEA block cipher, the string cipher built on it and the hex conversions. A separately
 * written reference cipher is first pinned to fixed vectors, then supplies the expected blocks for
 * the library. The string cipher tests rest on one layout: whole 8-byte blocks are enciphered
 * little-endian with 32 cycles, and the remaining 0 to 7 bytes are XORed with bytes derived from
 * the key. Ciphertext therefore has the length of the text.
 */
#include "utils/HexConversion.h"
#include "utils/TEA.h"

#include "support/reference_tea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Textbook TEA on two words, written apart from the library.
constexpr auto referenceEncrypt = referencetea::encrypt;
constexpr auto le = referencetea::littleEndian;
constexpr auto be = referencetea::bigEndian;

// Expected ciphertext of one whole block: bytes are read as little-endian words, enciphered with
// 32 cycles and written back low byte first. block8 must hold at least 8 bytes.
std::string referenceBlockLE(const std::string& block8, const unsigned char key[16])
{
    auto* b = reinterpret_cast<const unsigned char*>(block8.data());
    std::uint32_t v[2] = {le(b), le(b + 4)};
    std::uint32_t k[4] = {le(key), le(key + 4), le(key + 8), le(key + 12)};
    referenceEncrypt(v, k, 32);
    std::string out(8, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(v[0] >> (8 * i));
        out[static_cast<std::size_t>(4 + i)] = static_cast<char>(v[1] >> (8 * i));
    }
    return out;
}

const unsigned char kKey16[16] = {'q', 'u', 'a', 'r', 'r', 'y', 'k', 'e', 'y', '-', '0', '1', '2', '3', '4', '5'};
const std::string kKeyText(reinterpret_cast<const char*>(kKey16), 16);

// Expected XOR byte for tail position j, cut to 8 bits. For j = 0 the key bytes are 'q' (0x71) and
// 'u' (0x75): 0x710 + 3 = 0x713, which leaves 0x13. It reads key[j + 1], so j may be 14 at most
// with a 16-byte key; a tail needs no more than 6.
unsigned char mask(const unsigned char* key, int j) { return static_cast<unsigned char>((key[j] << 4) + (key[j + 1] >> 5)); }

} // namespace

TEST(ReferenceTea, MatchesPublishedVectors)
{
    std::uint32_t zeroKey[4] = {0, 0, 0, 0};
    std::uint32_t v[2] = {0, 0};
    referenceEncrypt(v, zeroKey, 32);
    EXPECT_EQ(v[0], 0x41ea3a0au);
    EXPECT_EQ(v[1], 0x94baa940u);

    std::uint32_t key[4] = {0x00112233, 0x44556677, 0x8899aabb, 0xccddeeff};
    std::uint32_t w[2] = {0x01234567, 0x89abcdef};
    referenceEncrypt(w, key, 32);
    EXPECT_EQ(w[0], 0x126c6b92u);
    EXPECT_EQ(w[1], 0xc0653a3eu);
}

TEST(UtilsTea, BlockMatchesReferenceForEachWordOrder)
{
    const unsigned char plain[8] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe};
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "big-endian" : "little-endian");
        // The word order applies to key and data alike, so the reference loads both with the same
        // reader and the output is compared through it too.
        auto word = swap ? be : le;
        std::uint32_t v[2] = {word(plain), word(plain + 4)};
        std::uint32_t k[4] = {word(kKey16), word(kKey16 + 4), word(kKey16 + 8), word(kKey16 + 12)};
        referenceEncrypt(v, k, 32);

        utils::TEA cipher(kKey16, 32, swap);
        unsigned char out[8];
        cipher.encrypt(plain, out);
        EXPECT_EQ(word(out), v[0]);
        EXPECT_EQ(word(out + 4), v[1]);

        unsigned char back[8];
        cipher.decrypt(out, back);
        EXPECT_EQ(0, std::memcmp(back, plain, 8));
    }
}

TEST(UtilsTea, CyclesAndNullKey)
{
    const unsigned char plain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A null key must act like sixteen zero bytes, which the all-zero reference key below
    // confirms.
    utils::TEA zero(nullptr, 32, false);
    unsigned char out[8];
    zero.encrypt(plain, out);
    std::uint32_t v[2] = {le(plain), le(plain + 4)};
    std::uint32_t k[4] = {0, 0, 0, 0};
    referenceEncrypt(v, k, 32);
    EXPECT_EQ(le(out), v[0]);
    EXPECT_EQ(le(out + 4), v[1]);

    // Other cycle counts decipher with sum = cycles * delta.
    for (int cycles : {1, 16, 64}) {
        utils::TEA cipher(kKey16, cycles, false);
        unsigned char enc[8], dec[8];
        cipher.encrypt(plain, enc);
        cipher.decrypt(enc, dec);
        EXPECT_EQ(0, std::memcmp(dec, plain, 8)) << cycles;
    }
}

TEST(TeaStringCipher, EmptyTextGivesEmptyResult)
{
    EXPECT_EQ(utils::tea_encrypt("", kKeyText), "");
    EXPECT_EQ(utils::tea_decrypt("", kKeyText), "");
}

TEST(TeaStringCipher, ShortTextIsOnlyMasked)
{
    // Five bytes do not fill a block, so the block cipher plays no part here.
    const std::string text = "hello";
    std::string cipher = utils::tea_encrypt(text, kKeyText);
    ASSERT_EQ(cipher.size(), 5u);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(static_cast<unsigned char>(cipher[static_cast<std::size_t>(j)]),
                  static_cast<unsigned char>(text[static_cast<std::size_t>(j)] ^ mask(kKey16, j)))
            << j;

    // One byte changed in the input changes that byte alone.
    std::string other = utils::tea_encrypt("hellp", kKeyText);
    EXPECT_EQ(other.substr(0, 4), cipher.substr(0, 4));
    EXPECT_NE(other[4], cipher[4]);
}

TEST(TeaStringCipher, WholeBlocksAreIndependentAndTailIsMasked)
{
    // The explicit length 4 keeps the NUL as a text byte; 16 + 4 gives two equal blocks and a
    // tail.
    const std::string text = "ABCDEFGHABCDEFGH" + std::string("xyz\0", 4); // 20 bytes
    std::string cipher = utils::tea_encrypt(text, kKeyText);
    ASSERT_EQ(cipher.size(), 20u);
    std::string block = referenceBlockLE(text.substr(0, 8), kKey16);
    EXPECT_EQ(cipher.substr(0, 8), block);
    EXPECT_EQ(cipher.substr(8, 8), block); // no chaining
    // The mask index starts again at 0 for the tail; it does not carry on from text position 16.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(static_cast<unsigned char>(cipher[static_cast<std::size_t>(16 + j)]),
                  static_cast<unsigned char>(text[static_cast<std::size_t>(16 + j)] ^ mask(kKey16, j)));
}

TEST(TeaStringCipher, KeyTextIsCutOrZeroPadded)
{
    // 31 bytes make three blocks and a 7-byte tail, so the key is exercised in both the cipher and
    // the mask.
    const std::string text = "custom deck words, with 31 byte";
    EXPECT_EQ(utils::tea_encrypt(text, kKeyText + "anything after"), utils::tea_encrypt(text, kKeyText));

    // The initialiser leaves the other 13 bytes zero, the padding expected for a short key.
    unsigned char padded[16] = {'a', 'b', 'c'};
    std::string cipher = utils::tea_encrypt(text.substr(0, 8), "abc");
    EXPECT_EQ(cipher, referenceBlockLE(text.substr(0, 8), padded));
    EXPECT_EQ(utils::tea_encrypt(text, "abc"), utils::tea_encrypt(text, std::string("abc\0\0\0", 6)));
}

TEST(TeaStringCipher, RoundTripsEveryLengthWithNulBytes)
{
    std::string text;
    // The text grows after the checks, so each pass tests exactly this length, from empty to four
    // blocks and one byte. Every third byte is NUL, and the last ones pass 127: 'a' + 31 is 128.
    for (int length = 0; length <= 33; ++length) {
        std::string cipher = utils::tea_encrypt(text, kKeyText);
        EXPECT_EQ(cipher.size(), text.size());
        EXPECT_EQ(utils::tea_decrypt(cipher, kKeyText), text) << length;
        text += static_cast<char>(length % 3 == 0 ? '\0' : 'a' + length);
    }
}

TEST(UtilsHex, ConversionsFollowTheKeyTextRules)
{
    EXPECT_EQ(utils::intToHexChar(0), '0');
    EXPECT_EQ(utils::intToHexChar(10), 'A');
    EXPECT_EQ(utils::intToHexChar(15), 'F');
    EXPECT_EQ(utils::hexCharToInt('f'), 15);
    EXPECT_EQ(utils::hexCharToInt('G'), 16);
    // Letters past F keep counting: 'z' is 10 + 25. Other characters, such as '-', count as 0.
    EXPECT_EQ(utils::hexCharToInt('z'), 35);
    EXPECT_EQ(utils::hexCharToInt('-'), 0);

    const unsigned char bytes[] = {0x00, 0x0A, 0xFF, 0x7e};
    EXPECT_EQ(utils::bytesToHexString(bytes, 4), "00 0A FF 7E");
    unsigned char parsed[8] = {};
    EXPECT_EQ(utils::hexStringToBytes("00 0A FF 7E", parsed, sizeof parsed), 4u);
    EXPECT_EQ(0, std::memcmp(parsed, bytes, 4));
    // Out-of-range digits wrap to a byte: ZZ is 35 * 16 + 35 = 595, which leaves 83, and G0 is
    // 256, which leaves 0. The capacity of 2 ends parsing before "ff".
    EXPECT_EQ(utils::hexStringToBytes("ZZ G0 ff A", parsed, 2), 2u);
    EXPECT_EQ(parsed[0], 83);
    EXPECT_EQ(parsed[1], 0);
}
