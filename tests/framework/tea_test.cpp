/*
 * Checks the data-file cipher, its key-text parsing and the config loader built on them. A
 * separate TEA is first proved against known vectors and then serves as the oracle: library output
 * is compared with its blocks at 16 cycles. Later tests cover hex helpers, keys made from digests,
 * the older one-block-per-byte format, and QMConfig reading plain and enciphered files from a
 * temporary folder.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "framework/HexConversion.h"
#include "framework/QMConfig.h"
#include "framework/QMResource.h"
#include "framework/TEA.h"
#include "framework/TEAOld.h"

#include "support/reference_tea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The data-file key text of the game's settings.
const char* const kDataKeyText = "ee b8 7f e1 94 b8 8a 14 ce 98 7e 00 dd f6 34 93";
const unsigned char kDataKeyBytes[16] = {0xee, 0xb8, 0x7f, 0xe1, 0x94, 0xb8, 0x8a, 0x14,
                                         0xce, 0x98, 0x7e, 0x00, 0xdd, 0xf6, 0x34, 0x93};

// Textbook TEA, written apart from the library.
constexpr auto referenceEncrypt = referencetea::encrypt;
constexpr auto le = referencetea::littleEndian;

// One block enciphered by the reference with a key given as bytes.
std::string referenceBlock(const unsigned char* block, const unsigned char key[16], int cycles)
{
    // Block and key are read as little-endian words and the result is written back in the same
    // order, so the comparison with library output is byte for byte on any host.
    std::uint32_t v[2] = {le(block), le(block + 4)};
    std::uint32_t k[4] = {le(key), le(key + 4), le(key + 8), le(key + 12)};
    referenceEncrypt(v, k, cycles);
    std::string out(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // Byte i is bits 8i to 8i+7 of the word: 0x04030201 comes out as 01 02 03 04.
        out[static_cast<std::size_t>(i)] = static_cast<char>(v[0] >> (8 * i));
        out[static_cast<std::size_t>(4 + i)] = static_cast<char>(v[1] >> (8 * i));
    }
    return out;
}

// The output has the input's length because the cipher adds no padding or header.
std::string encryptWith(const TEA& tea, const std::string& plain)
{
    std::string out(plain.size(), '\0');
    tea.encryptBuffer(reinterpret_cast<const unsigned char*>(plain.data()),
                      reinterpret_cast<unsigned char*>(out.data()), plain.size());
    return out;
}

} // namespace

TEST(ReferenceTea, MatchesPublishedVectors)
{
    // These vectors are for 32 cycles, twice what the data files use. They pin down the reference
    // itself, so a later mismatch points at the library.
    std::uint32_t zero[4] = {0, 0, 0, 0};
    std::uint32_t v[2] = {0, 0};
    referenceEncrypt(v, zero, 32);
    EXPECT_EQ(v[0], 0x41ea3a0au);
    EXPECT_EQ(v[1], 0x94baa940u);
    std::uint32_t key[4] = {0x00112233, 0x44556677, 0x8899aabb, 0xccddeeff};
    std::uint32_t w[2] = {0x01234567, 0x89abcdef};
    referenceEncrypt(w, key, 32);
    EXPECT_EQ(w[0], 0x126c6b92u);
    EXPECT_EQ(w[1], 0xc0653a3eu);
}

TEST(KeyText, TokensGiveBytes)
{
    struct Case {
        const char* text;
        std::vector<unsigned char> bytes;
    };
    // A digit's value runs on past F up to Z = 35, and the sum is cut to one byte: "G0" is 16*16 =
    // 256, giving 0, and "ZZ" is 35*16 + 35 = 595, giving 83. A lone character is the high digit,
    // so "A" is 10*16 = 160. Characters that are neither digit nor letter count as zero.
    const Case cases[] = {
        {"G0", {0}},
        {"ZZ", {83}},
        {"ff", {255}},
        {"A", {160}},
        {"7e 00 DD", {0x7e, 0x00, 0xdd}},
        {"12  34", {0x12, 0x00, 0x34}}, // two blanks: an empty token
        {" 12", {0x00, 0x12}},
        {"12 ", {0x12}}, // nothing after the last blank
        {"1234 5", {0x12, 0x50}}, // only the first two characters count
        {"-- ??", {0, 0}},
    };
    for (const Case& c : cases) {
        unsigned char out[16] = {};
        std::size_t n = hexStringToBytes(c.text, out, sizeof out);
        EXPECT_EQ(std::vector<unsigned char>(out, out + n), c.bytes) << '"' << c.text << '"';
    }
}

TEST(DataFileTea, BlockIsSixteenCycleTextbookTeaOfTheParsedKey)
{
    TEA tea;
    ASSERT_TRUE(tea.Init(kDataKeyText));
    const unsigned char plain[8] = {'{', '\n', '\t', '"', 'p', 'i', 'l', 'l'};
    unsigned char out[8];
    tea.encrypt(plain, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), referenceBlock(plain, kDataKeyBytes, 16));
    // The 32-cycle block must differ, which shows that the comparison above really depends on the
    // cycle count.
    EXPECT_NE(std::string(reinterpret_cast<char*>(out), 8), referenceBlock(plain, kDataKeyBytes, 32));

    unsigned char back[8];
    tea.decrypt(out, back);
    EXPECT_EQ(0, std::memcmp(back, plain, 8));

    // The word overloads must agree with the byte overloads when the bytes are loaded
    // little-endian, so callers can mix the two forms.
    std::uint32_t words[2] = {le(plain), le(plain + 4)}, enc[2], dec[2];
    tea.encrypt(words, enc);
    EXPECT_EQ(enc[0], le(out));
    EXPECT_EQ(enc[1], le(out + 4));
    tea.decrypt(enc, dec);
    EXPECT_EQ(dec[0], words[0]);
    EXPECT_EQ(dec[1], words[1]);
}

TEST(DataFileTea, ShortOrLongKeyTexts)
{
    const unsigned char plain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char out[8];

    TEA shortKey; // missing key bytes are zero
    shortKey.Init("01 02");
    const unsigned char shortBytes[16] = {1, 2};
    shortKey.encrypt(plain, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), referenceBlock(plain, shortBytes, 16));

    TEA longKey; // tokens after the 16th are ignored
    longKey.Init(std::string(kDataKeyText) + " 55 66");
    longKey.encrypt(plain, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), referenceBlock(plain, kDataKeyBytes, 16));
}

TEST(DataFileTea, BufferRuleLeavesTheTailClear)
{
    TEA tea;
    tea.Init(kDataKeyText);

    // Under eight bytes there is no whole block, so the text passes through unchanged; length 0 is
    // included.
    for (std::size_t n = 0; n <= 7; ++n) {
        std::string plain = std::string("abcdefg").substr(0, n);
        EXPECT_EQ(encryptWith(tea, plain), plain) << n;
    }

    // The blocks are independent: equal plain blocks give equal cipher blocks, with no chaining.
    // 20 bytes make two blocks, and the 4 left over are copied.
    const std::string plain = "ABCDEFGHABCDEFGHwxyz"; // 20 bytes, two equal blocks
    std::string cipher = encryptWith(tea, plain);
    ASSERT_EQ(cipher.size(), 20u);
    std::string block = referenceBlock(reinterpret_cast<const unsigned char*>(plain.data()), kDataKeyBytes, 16);
    EXPECT_EQ(cipher.substr(0, 8), block);
    EXPECT_EQ(cipher.substr(8, 8), block);
    EXPECT_EQ(cipher.substr(16), "wxyz");

    std::string back(cipher.size(), '\0');
    tea.decryptBuffer(reinterpret_cast<const unsigned char*>(cipher.data()),
                      reinterpret_cast<unsigned char*>(back.data()), cipher.size());
    EXPECT_EQ(back, plain);

    // In place works too.
    std::string inPlace = plain;
    auto* bytes = reinterpret_cast<unsigned char*>(inPlace.data());
    tea.encryptBuffer(bytes, bytes, inPlace.size());
    EXPECT_EQ(inPlace, cipher);

    // OpenFile takes the enciphered bytes themselves, not a path, and returns the text by value.
    EXPECT_EQ(tea.OpenFile(cipher.data(), cipher.size()), plain);
}

TEST(DataFileTea, CopiesKeepTheKey)
{
    TEA tea;
    tea.Init(kDataKeyText);
    // Both copy construction and assignment must carry the parsed key, since neither copy calls
    // Init itself.
    TEA copy = tea;
    TEA assigned;
    assigned = tea;
    const std::string plain = "12345678";
    EXPECT_EQ(encryptWith(copy, plain), encryptWith(tea, plain));
    EXPECT_EQ(encryptWith(assigned, plain), encryptWith(tea, plain));
}

TEST(HexConversion, FrameworkHelpers)
{
    EXPECT_EQ(intToHexChar(12), 'C');
    EXPECT_EQ(hexCharToInt('Z'), 35);
    const unsigned char bytes[] = {0xee, 0x00, 0x0f};
    // Blanks stand only between the bytes here, unlike the key text from QMMakeKeyForTea, which
    // also ends in one.
    EXPECT_EQ(bytesToHexString(bytes, 3), "EE 00 0F");
    EXPECT_EQ(bytesToHexString(bytes, 0), "");

    // Both helpers write a terminator after the given count, so a buffer for 3 bytes needs 4
    // places.
    char text[4];
    ByteToChar(bytes, text, 3);
    EXPECT_EQ(text[3], '\0');
    unsigned char raw[4];
    CharToByte("abc", raw, 3);
    EXPECT_EQ(raw[0], 'a');
    EXPECT_EQ(raw[3], 0);
}

TEST(MakeKeyForTea, ThirtyTwoCharactersGiveSixteenTokens)
{
    engine::AutoreleasePool pool;
    const char* digest = "0cc175b9c0f1b6a831c399e269772661";
    std::string keyText = QMMakeKeyForTea(digest);
    // A blank follows each pair, the last included: 32 characters become 16 * 3 = 48. The final
    // blank adds no token, so parsing still yields exactly 16 bytes.
    EXPECT_EQ(keyText, "0c c1 75 b9 c0 f1 b6 a8 31 c3 99 e2 69 77 26 61 ");

    unsigned char bytes[16];
    EXPECT_EQ(hexStringToBytes(keyText, bytes, sizeof bytes), 16u);
    EXPECT_EQ(bytes[0], 0x0c);
    EXPECT_EQ(bytes[15], 0x61);
}

TEST(MakeKeyForTea, OtherLengthsAreReportedAndStillUsed)
{
    engine::AutoreleasePool pool;
    engine::setLogSink([](const std::string&) {});
    // The message box history is shared by the process, so it is emptied before the calls whose
    // boxes are counted.
    engine::clearMessageBoxHistory();
    std::string shortKey = QMMakeKeyForTea("abcde");
    std::string longKey = QMMakeKeyForTea("0123456789abcdef0123456789abcdefXYZ");
    engine::setLogSink(nullptr);

    // A blank is added only after a full pair, so the odd "e" stands alone at the end.
    EXPECT_EQ(shortKey, "ab cd e");
    // Only the first 32 of the 35 characters are used: 16 tokens of 3 make 48, the last starting
    // at 45.
    EXPECT_EQ(longKey.size(), 48u);
    EXPECT_EQ(longKey.substr(45), "ef ");
    const auto& shown = engine::getMessageBoxHistory();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "出错了，请截屏");
    EXPECT_EQ(shown[0].text, "做为TEA的密钥长度必须为32个字符");

    engine::clearMessageBoxHistory();
    QMMakeKeyForTea("0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(engine::getMessageBoxHistory().empty());
}

TEST(TeaOld, EachByteBecomesTheBlockThatStartsThere)
{
    TEAOld old;
    old.Init(kDataKeyText);
    const char* text = "hello, deck";
    std::string cipher = old.SaveFile(text);
    // The 11 characters become 11 blocks of 8, or 88 bytes. The block of character i starts at 8 *
    // i, so the final "k" is at 80. Dropping 3 bytes leaves 85, which holds ten whole blocks and
    // so loses that last character.
    ASSERT_EQ(cipher.size(), 8 * std::strlen(text));

    // Byte 2 is the block that starts at byte 2; the last byte's block is
    // zero-padded past the text.
    EXPECT_EQ(cipher.substr(16, 8), referenceBlock(reinterpret_cast<const unsigned char*>(text) + 2, kDataKeyBytes, 16));
    const unsigned char last[8] = {'k'};
    EXPECT_EQ(cipher.substr(80, 8), referenceBlock(last, kDataKeyBytes, 16));

    EXPECT_EQ(old.OpenFile(cipher.data(), cipher.size()), text);
    EXPECT_EQ(old.OpenFile(cipher.data(), cipher.size() - 3), "hello, dec"); // whole blocks only
}

// Gives each test a private temporary root with a writable and an app folder. FileUtils is shared
// by the process, so its writable path is saved in SetUp and put back in TearDown, where the
// search paths are emptied.
class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path() / "tq_config_XXXXXX";
        // mkdtemp replaces the X's in the buffer itself, so the pattern names a real folder only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root + "/writable");
        fs::create_directories(m_root + "/app");
        m_savedWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/writable/");
        // The resource service's cache directory is the writable one; its
        // (re)start replaces the search paths, so they are set afterwards.
        EXPECT_TRUE(QMResource::shared()->init());
        engine::FileUtils::getInstance()->setSearchPaths({m_root + "/app/"});
        ASSERT_TRUE(m_config.init());
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setWritablePath(m_savedWritable);
        engine::FileUtils::getInstance()->setSearchPaths({});
        // With an error code the removal reports failure without throwing, so a leftover file
        // cannot abort the run.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    static void put(const std::string& file, const std::string& content)
    {
        std::ofstream(file, std::ios::binary) << content;
    }

    engine::AutoreleasePool m_pool;
    QMConfig m_config;
    std::string m_root;
    std::string m_savedWritable;
};

TEST_F(ConfigFiles, DecryptEndsAtTheFirstNul)
{
    m_config.setKey(kDataKeyText);
    TEA tea;
    tea.Init(kDataKeyText);
    // The length is given because a plain C string would end at the NUL: 9 characters, the NUL and
    // 7 more make 17. Two blocks are enciphered and the last "e" stays clear.
    std::string plain("token=abc\0garbage", 17);
    std::string cipher = encryptWith(tea, plain);
    EXPECT_STREQ(m_config.decrypt(cipher.data(), cipher.size()), "token=abc");

    // A new key replaces the old one.
    m_config.setKey("01 02 03");
    EXPECT_STRNE(m_config.decrypt(cipher.data(), cipher.size()), "token=abc");
}

TEST_F(ConfigFiles, DecryptWithoutKeyGivesEmptyText)
{
    engine::setLogSink([](const std::string&) {});
    // Eight bytes make a whole block, so the empty result comes from the unset key and not from
    // short input.
    EXPECT_STREQ(m_config.decrypt("12345678", 8), "");
    engine::setLogSink(nullptr);
}

TEST_F(ConfigFiles, LoadConfPrefersTheWritableCopy)
{
    TEA tea;
    tea.Init(kDataKeyText);
    // No key is set yet, and the plain app copy comes back as it stands.
    put(m_root + "/app/conf.cfg", "app copy");
    EXPECT_STREQ(m_config.loadConf("conf.cfg"), "app copy");

    // The writable copy is enciphered, so setKey must come before it is loaded. Of its 12
    // characters the last 4 lie past the only whole block and stay clear.
    put(m_root + "/writable/conf.cfg", encryptWith(tea, "updated copy"));
    m_config.setKey(kDataKeyText);
    EXPECT_STREQ(m_config.loadConf("conf.cfg"), "updated copy");
    // A name found in neither folder gives an empty string rather than null.
    EXPECT_STREQ(m_config.loadConf("missing.cfg"), "");
}
