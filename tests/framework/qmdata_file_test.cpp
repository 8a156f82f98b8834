/*
 * Checks saving QMData to files and loading it back, as plain text and through a TEA cipher. Each
 * test works in a temporary directory of its own, and stored blocks are compared with a second TEA
 * implementation written here. Variants made by the fixture's helpers are autoreleased and the
 * pool is cleared at tear-down, so a test can use the pointers without releasing them. The later
 * tests cover files that must give null and saves that fail or replace an existing file.
 */
#include "engine/base/AutoreleasePool.h"
#include "framework/QMData.h"
#include "framework/TEA.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The same 16 bytes in two forms, text for TEA::Init and raw for referenceBlock. They must change
// together, or the comparisons of stored blocks fail.
const char* const kDataKeyText = "ee b8 7f e1 94 b8 8a 14 ce 98 7e 00 dd f6 34 93";
const unsigned char kDataKeyBytes[16] = {0xee, 0xb8, 0x7f, 0xe1, 0x94, 0xb8, 0x8a, 0x14,
                                         0xce, 0x98, 0x7e, 0x00, 0xdd, 0xf6, 0x34, 0x93};

// Puts the lowest byte first whatever the machine's byte order: 01 02 00 00 gives 0x0201. Each
// byte is widened to unsigned before the shift, since a plain int shifted by 24 could run into the
// sign bit.
std::uint32_t le(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Textbook TEA with 16 cycles, independent of the library.
std::string referenceBlock(const char* block)
{
    auto* b = reinterpret_cast<const unsigned char*>(block);
    std::uint32_t y = le(b), z = le(b + 4), sum = 0;
    const unsigned char* k = kDataKeyBytes;
    for (int i = 0; i < 16; ++i) {
        // Unsigned arithmetic wraps at 2^32, which the cipher relies on. The sum grows before it
        // is used, so the first cycle already works with one step of the constant.
        sum += 0x9E3779B9u;
        y += ((z << 4) + le(k)) ^ (z + sum) ^ ((z >> 5) + le(k + 4));
        // Uses the y just computed, so these two lines can't change places.
        z += ((y << 4) + le(k + 8)) ^ (y + sum) ^ ((y >> 5) + le(k + 12));
    }
    std::string out(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // Mirrors le(): for i = 1, bits 8 to 15 of y go to out[1] and those of z to out[5].
        out[static_cast<std::size_t>(i)] = static_cast<char>(y >> (8 * i));
        out[static_cast<std::size_t>(4 + i)] = static_cast<char>(z >> (8 * i));
    }
    return out;
}

class VariantFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path() / "tq_qmdata_XXXXXX";
        // mkdtemp writes the final name over the XXXXXX in place, so it needs a writable buffer,
        // and m_root is set only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_tea.Init(kDataKeyText);
    }
    void TearDown() override
    {
        m_pool.clear();
        std::error_code ec;
        // With an error code the call reports a failed removal there instead of throwing during
        // tear-down.
        fs::remove_all(m_root, ec);
    }

    std::string path(const std::string& name) const { return m_root + "/" + name; }
    // Reads the file byte for byte; one that can't be opened gives an empty string.
    static std::string get(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string& file, const std::string& content)
    {
        std::ofstream(file, std::ios::binary) << content;
    }
    // A null cipher reads the file as plain text. Null is an expected result for broken files, so
    // autorelease is called only on a real object.
    QMData* loadFile(const std::string& file, const TEA* cipher)
    {
        QMData* data = QMDataLoadFromFile(file, cipher);
        if (data)
            data->autorelease();
        return data;
    }
    // The dump of this value is longer than one 8-byte cipher block, so a ciphered save of it does
    // hold ciphertext.
    QMData* sample()
    {
        QMData* data = QMDataLoad(R"({"pills": 120, "bought": ["动物", "电影"], "first": true})");
        return static_cast<QMData*>(data->autorelease());
    }

    engine::AutoreleasePool m_pool;
    TEA m_tea;
    std::string m_root;
};

} // namespace

TEST_F(VariantFiles, PlainRoundTrip)
{
    QMData* data = sample();
    ASSERT_TRUE(QMDataDumpToFile(path("plain.json"), data));
    EXPECT_EQ(get(path("plain.json")), QMDataDump(data)); // no terminating NUL
    QMData* back = loadFile(path("plain.json"), nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(QMDataDump(back), QMDataDump(data));
}

TEST_F(VariantFiles, CipheredRoundTripIsAsLongAsTheText)
{
    QMData* data = sample();
    ASSERT_TRUE(QMDataDumpToFile(path("save.qjs"), data, &m_tea));
    std::string stored = get(path("save.qjs"));
    std::string text = QMDataDump(data);
    ASSERT_EQ(stored.size(), text.size());
    // Compares the first block alone with the reference; the round trip below covers the
    // remainder.
    EXPECT_EQ(stored.substr(0, 8), referenceBlock(text.data()));

    QMData* back = loadFile(path("save.qjs"), &m_tea);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ((*back)["pills"]->m_int, 120);
    EXPECT_STREQ(QMDataDump(back), text.c_str());
}

TEST_F(VariantFiles, CipheredLayoutOfShortAndOddTexts)
{
    QMData shortText("abcde"); // "\"abcde\"": 7 bytes, all clear
    ASSERT_TRUE(QMDataDumpToFile(path("short"), &shortText, &m_tea));
    // Fewer than 8 bytes make no full block, so nothing is ciphered.
    EXPECT_EQ(get(path("short")), "\"abcde\"");

    QMData twenty("abcdefghijklmnopqr"); // 20 bytes with the quotes
    ASSERT_TRUE(QMDataDumpToFile(path("twenty"), &twenty, &m_tea));
    std::string stored = get(path("twenty"));
    ASSERT_EQ(stored.size(), 20u);
    // The opening quote counts, so the first block ends at g. Bytes 0 to 7 and 8 to 15 are
    // ciphered separately, without a link between them, and the last 4 of the 20 stay clear.
    EXPECT_EQ(stored.substr(0, 8), referenceBlock("\"abcdefg"));
    EXPECT_EQ(stored.substr(8, 8), referenceBlock("hijklmno"));
    EXPECT_EQ(stored.substr(16), "pqr\"");

    QMData* back = loadFile(path("twenty"), &m_tea);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->asString(), "abcdefghijklmnopqr");
}

TEST_F(VariantFiles, BrokenFilesGiveNoVariant)
{
    QMData* data = sample();
    ASSERT_TRUE(QMDataDumpToFile(path("save.qjs"), data, &m_tea));
    std::string stored = get(path("save.qjs"));

    // The closing brace lies in the missing half, so what remains can't be complete JSON.
    put(path("truncated"), stored.substr(0, stored.size() / 2));
    EXPECT_EQ(loadFile(path("truncated"), &m_tea), nullptr);

    std::string corrupt = stored;
    // Index 3 falls in the first block, which also holds the opening brace.
    corrupt[3] ^= 0x40; // one flipped bit scrambles its whole block
    put(path("corrupt"), corrupt);
    EXPECT_EQ(loadFile(path("corrupt"), &m_tea), nullptr);

    TEA wrongKey;
    wrongKey.Init("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10");
    EXPECT_EQ(loadFile(path("save.qjs"), &wrongKey), nullptr);
    EXPECT_EQ(loadFile(path("save.qjs"), nullptr), nullptr); // ciphered, read plain

    put(path("empty"), "");
    EXPECT_EQ(loadFile(path("empty"), nullptr), nullptr);
    EXPECT_EQ(loadFile(path("missing"), nullptr), nullptr);
    put(path("garbage"), "{\"a\": [1, 2");
    EXPECT_EQ(loadFile(path("garbage"), nullptr), nullptr);
}

TEST_F(VariantFiles, TextEndsAtANulByte)
{
    // The length must be given, or the string would end at the NUL and the braces would not reach
    // the file: 8 bytes of JSON, 1 NUL and 4 braces make 13.
    put(path("nul"), std::string("{\"a\": 1}\0{{{{", 13));
    QMData* data = loadFile(path("nul"), nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ((*data)["a"]->m_int, 1);
}

TEST_F(VariantFiles, UnwritableFilesReportFailure)
{
    QMData* data = sample();
    // Keeps what the failing saves print out of the test output; the text isn't checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(QMDataDumpToFile(path("no/such/dir/save.qjs"), data, &m_tea));
    EXPECT_FALSE(QMDataDumpToFile(path("no/such/dir/plain.json"), data));
    testing::internal::GetCapturedStderr();
    // A failed save must not create the missing parent directories either.
    EXPECT_FALSE(fs::exists(path("no")));
}

TEST_F(VariantFiles, SavesReplaceTheFileWhole)
{
    QMData* data = sample();
    ASSERT_TRUE(QMDataDumpToFile(path("save.qjs"), data, &m_tea));
    std::string first = get(path("save.qjs"));
    // A hard link gives the first file's data a second name. Writing into the file would change
    // what both names show, while putting a new file in its place leaves "previous" as it was.
    ASSERT_EQ(::link(path("save.qjs").c_str(), path("previous").c_str()), 0);

    *(*data)["pills"] = QMData(5);
    ASSERT_TRUE(QMDataDumpToFile(path("save.qjs"), data, &m_tea));
    EXPECT_EQ(get(path("previous")), first); // the old file was not written over
    EXPECT_EQ((*loadFile(path("save.qjs"), &m_tea))["pills"]->m_int, 5);

    // A save that fails leaves the last good file in place.
    {
        // The save needs more than the 8 allowed here and fails part-way; the scope ends before
        // the checks that follow.
        testsupport::FileSizeLimit full(8);
        testing::internal::CaptureStderr();
        *(*data)["pills"] = QMData(0);
        EXPECT_FALSE(QMDataDumpToFile(path("save.qjs"), data, &m_tea));
        testing::internal::GetCapturedStderr();
    }
    // The unfinished new file must be removed, not just kept from replacing the good one.
    EXPECT_EQ(testsupport::temporariesOf(path("save.qjs")), 0);
    // Still 5 from the last good save; the 0 exists only in memory.
    EXPECT_EQ((*loadFile(path("save.qjs"), &m_tea))["pills"]->m_int, 5);
}
