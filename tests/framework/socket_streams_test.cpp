/*
 * Writes values with QMOutputStream, reads them back with QMInputStream, and edits an input
 * stream's bytes in place. Numbers go high byte first, and a text is a four-byte length followed
 * by its UTF-8 bytes. A read that needs more than is left returns zero or an empty text and does
 * not move the index.
 */
#include "framework/QMInputStream.h"
#include "framework/QMOutputStream.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const QMOutputStream* out) { return out->getData(); }

// Callers pass temporaries, so the stream must hold its own copy of the bytes once this returns.
QMInputStream* inputOf(const std::vector<std::uint8_t>& bytes)
{
    return QMInputStream::createWithData(bytes.data(), bytes.size());
}

TEST(ByteStreams, WireFormsAreBigEndianAndRoundTrip)
{
    QMOutputStream* out = QMOutputStream::create();
    out->writeUTF("abc");
    EXPECT_EQ(bytesOf(out), (std::vector<std::uint8_t>{0, 0, 0, 3, 'a', 'b', 'c'}));
    out->writeShort(0x1234);
    out->writeInt(-2);
    out->writeChar(0xFE);
    out->writeUTF("");
    out->writeUTF("中文");
    out->writeBytes("\x01\x02", 2);
    // In order: "abc" 4 + 3, short 2, int 4, char 1, the empty text's length 4, two characters of
    // three bytes plus length 10, raw bytes 2; 30 in all.
    EXPECT_EQ(out->getLength(), 7u + 2 + 4 + 1 + 4 + 10 + 2);

    QMInputStream* in = inputOf(bytesOf(out));
    EXPECT_STREQ(in->readUTF(), "abc");
    EXPECT_EQ(in->readShort(), 4660);
    EXPECT_EQ(in->readInt(), -2);
    // 0xFE comes back as 254, not -2: readChar() does not extend the sign.
    EXPECT_EQ(in->readChar(), 254);
    EXPECT_STREQ(in->readUTF(), "");
    EXPECT_EQ(in->readCCString()->str(), "中文");
    // Raw bytes carry no length, so the two can be read as one short.
    EXPECT_EQ(in->readShort(), 0x0102);
    EXPECT_EQ(in->getRemain(), 0u);
    EXPECT_TRUE(in->checkIsSafeRead());
}

TEST(ByteStreams, ShortReadsReturnNothingAndConsumeNothing)
{
    QMInputStream* in = inputOf({0x12});
    EXPECT_EQ(in->readShort(), 0);
    EXPECT_EQ(in->readInt(), 0);
    EXPECT_EQ(in->getIndex(), 0u);
    EXPECT_EQ(in->readChar(), 0x12);
    EXPECT_EQ(in->readChar(), 0);
    EXPECT_TRUE(in->checkIsSafeRead());

    // A length that promises more than arrived.
    QMInputStream* text = inputOf({0, 0, 0, 9, 'a', 'b'});
    EXPECT_STREQ(text->readUTF(), "");
    EXPECT_EQ(text->getIndex(), 0u);
    // All six bytes remain, so the length already looked at was given back too.
    EXPECT_EQ(text->getRemain(), 6u);
    // A huge length from the network is refused the same way.
    QMInputStream* huge = inputOf({0xFF, 0xFF, 0xFF, 0xFF, 'x'});
    // In 32 bits, 4 + 0xFFFFFFFF wraps to 3, which would pass a check against the 5 bytes present.
    EXPECT_STREQ(huge->readUTF(), "");
    EXPECT_EQ(huge->getIndex(), 0u);

    in->seek(100);
    EXPECT_EQ(in->getIndex(), in->getLength());
}

TEST(ByteStreams, ResizeInsertAndJoinStayWithinTheBytes)
{
    QMInputStream* a = inputOf({1, 2, 3});
    QMInputStream* b = inputOf({7, 8, 9});
    a->seek(1);
    a->insert(b, 1, 5); // cut to what b has: 8 9
    EXPECT_EQ(a->getData(), (std::vector<std::uint8_t>{1, 8, 9, 2, 3}));
    a->join(b, 0, 1);
    a->join(b, 3, 1); // nothing at offset 3
    EXPECT_EQ(a->getData(), (std::vector<std::uint8_t>{1, 8, 9, 2, 3, 7}));
    // Source and destination are the same buffer, which may move as it grows; the two bytes must
    // survive that.
    a->join(a, 0, 2);
    EXPECT_EQ(a->getData(), (std::vector<std::uint8_t>{1, 8, 9, 2, 3, 7, 1, 8}));

    a->seek(6);
    // Shrinking below the index of 6 pulls it back to 2. Growing again fills with zeros and does
    // not bring back the old 9 and 2.
    a->resize(2);
    EXPECT_EQ(a->getIndex(), 2u);
    a->resize(4);
    EXPECT_EQ(a->getData(), (std::vector<std::uint8_t>{1, 8, 0, 0}));
    EXPECT_EQ(a->readShort(), 0);
    EXPECT_TRUE(a->checkIsSafeRead());

    testing::internal::CaptureStdout();
    a->seek(1);
    a->print();
    // Printing starts at the index, so the leading 1 is missing, and leaves the index where it
    // was.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "08,00,00,\n");
    EXPECT_EQ(a->getIndex(), 1u);
}

} // namespace
