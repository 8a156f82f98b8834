/*
 * Appends values to one growing byte vector, highest byte first, in the form QMInputStream reads.
 */
#include "framework/QMOutputStream.h"

#include <cstdio>
#include <cstring>

QMOutputStream* QMOutputStream::create() { return engine::createAutoreleased<QMOutputStream>(); }

void QMOutputStream::writeChar(std::uint8_t value) { m_data.push_back(value); }

void QMOutputStream::writeShort(std::uint16_t value)
{
    m_data.push_back(static_cast<std::uint8_t>(value >> 8));
    m_data.push_back(static_cast<std::uint8_t>(value));
}

void QMOutputStream::writeInt(std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    // For example, -2 becomes FF FF FF FE. shift is signed so that the loop can end at -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        m_data.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void QMOutputStream::writeUTF(const char* text)
{
    std::size_t length = text ? std::strlen(text) : 0;
    // Counts bytes, not characters: "Hi" gives 00 00 00 02 48 69, and null is written as a zero
    // length alone.
    writeInt(static_cast<std::int32_t>(length));
    writeBytes(text, length);
}

void QMOutputStream::writeBytes(const void* bytes, std::size_t length)
{
    if (!bytes || length == 0)
        return;
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    m_data.insert(m_data.end(), begin, begin + length);
}

void QMOutputStream::print() const
{
    for (std::uint8_t byte : m_data)
        std::printf("%02X,", byte);
    std::printf("\n");
}
