/*
 * Reads big-endian integers and length-prefixed strings from a byte vector the stream owns, with
 * m_index marking the next byte. The readers go through readLength(), so truncated input yields 0
 * or an empty string. insert() and join() splice in bytes from another stream after sliceOf() has
 * trimmed the range.
 */
#include "framework/QMInputStream.h"

#include "engine/base/String.h"

#include <algorithm>
#include <cstdio>
#include <string>

QMInputStream* QMInputStream::create() { return engine::createAutoreleased<QMInputStream>(); }

QMInputStream* QMInputStream::createWithData(const void* bytes, std::size_t length)
{
    auto* stream = new QMInputStream();
    if (!stream->initWithData(bytes, length)) {
        delete stream;
        return nullptr;
    }
    stream->autorelease();
    return stream;
}

bool QMInputStream::initWithData(const void* bytes, std::size_t length)
{
    // Null or zero-length input is accepted and adds nothing.
    if (bytes && length > 0) {
        const auto* begin = static_cast<const std::uint8_t*>(bytes);
        m_data.insert(m_data.end(), begin, begin + length);
    }
    m_index = 0;
    return true;
}

// Most significant byte first: 01 02 gives 1 * 256 + 2 = 258. When too few bytes remain, neither
// the cursor nor *value changes.
bool QMInputStream::readLength(std::size_t bytes, std::uint32_t* value)
{
    if (getRemain() < bytes)
        return false;
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        result = (result << 8) | m_data[m_index + i];
    m_index += bytes;
    *value = result;
    return true;
}

// Unsigned, so FF gives 255. As in the other integer readers, 0 may be a real value or a failed
// read.
int QMInputStream::readChar()
{
    std::uint32_t value = 0;
    return readLength(1, &value) ? static_cast<int>(value) : 0;
}

int QMInputStream::readShort()
{
    std::uint32_t value = 0;
    return readLength(2, &value) ? static_cast<int>(value) : 0;
}

// Signed, unlike the shorter reads: FF FF FF FE gives -2.
std::int32_t QMInputStream::readInt()
{
    std::uint32_t value = 0;
    return readLength(4, &value) ? static_cast<std::int32_t>(value) : 0;
}

engine::String* QMInputStream::readCCString()
{
    // Kept so that a failure also gives back the four length bytes. 00 00 00 02 48 69 reads as
    // "Hi" and advances by 6.
    std::size_t start = m_index;
    std::uint32_t length = 0;
    // A length from the network is checked against what really arrived.
    if (!readLength(4, &length) || getRemain() < length) {
        m_index = start;
        return engine::String::create(std::string());
    }
    std::string text(reinterpret_cast<const char*>(m_data.data() + m_index), length);
    m_index += length;
    return engine::String::create(text);
}

// The pointer belongs to the string object; copy the text to keep it.
const char* QMInputStream::readUTF() { return readCCString()->getCString(); }

// Stops at the end: with 10 bytes, seek(50) leaves the cursor at 10.
void QMInputStream::seek(std::size_t index) { m_index = std::min(index, m_data.size()); }

void QMInputStream::resize(std::size_t length)
{
    // Growth adds zero bytes; shrinking may cut off the cursor's position, so it is pulled back.
    m_data.resize(length, 0);
    m_index = std::min(m_index, m_data.size());
}

bool QMInputStream::sliceOf(const QMInputStream* other, std::size_t offset, std::size_t& count)
{
    // Checked first, so the subtraction below cannot wrap. With 10 bytes, offset 6 and count 9,
    // count becomes 4.
    if (!other || offset >= other->m_data.size())
        return false;
    count = std::min(count, other->m_data.size() - offset);
    return count > 0;
}

void QMInputStream::insert(const QMInputStream* other, std::size_t offset, std::size_t count)
{
    if (!sliceOf(other, offset, count))
        return;
    // Copied first: other may be this stream.
    std::vector<std::uint8_t> slice(other->m_data.begin() + static_cast<std::ptrdiff_t>(offset),
                                    other->m_data.begin() + static_cast<std::ptrdiff_t>(offset + count));
    // The cursor stays put, so the next read starts with the inserted bytes.
    m_data.insert(m_data.begin() + static_cast<std::ptrdiff_t>(m_index), slice.begin(), slice.end());
}

void QMInputStream::join(const QMInputStream* other, std::size_t offset, std::size_t count)
{
    if (!sliceOf(other, offset, count))
        return;
    // Joining a stream to itself could otherwise read from storage that the growing vector has
    // moved.
    std::vector<std::uint8_t> slice(other->m_data.begin() + static_cast<std::ptrdiff_t>(offset),
                                    other->m_data.begin() + static_cast<std::ptrdiff_t>(offset + count));
    m_data.insert(m_data.end(), slice.begin(), slice.end());
}

void QMInputStream::print() const
{
    // Prints only the unread bytes and leaves the cursor alone.
    for (std::size_t i = m_index; i < m_data.size(); ++i)
        std::printf("%02X,", m_data[i]);
    std::printf("\n");
}
