#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes to send, written at the end: big-endian integers and strings as a
// 32-bit byte length followed by the bytes (no terminating NUL).
class QMOutputStream : public engine::Ref {
public:
    [[nodiscard]] static QMOutputStream* create();
    [[nodiscard]] virtual bool init() { return true; }

    void writeChar(std::uint8_t value);
    void writeShort(std::uint16_t value);
    void writeInt(std::int32_t value);
    void writeUTF(const char* text);
    void writeBytes(const void* bytes, std::size_t length);

    const std::uint8_t* getBytes() const { return m_data.data(); }
    std::size_t getLength() const { return m_data.size(); }
    const std::vector<std::uint8_t>& getData() const { return m_data; }

    // Every byte as "%02X," to standard output.
    void print() const;

private:
    std::vector<std::uint8_t> m_data;
};
