#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class String;
}

// Received bytes read front to back: big-endian integers and strings sent as
// a 32-bit byte length and the bytes. A read that the remaining bytes cannot
// satisfy returns 0 (or "") and leaves the index where it was.
class QMInputStream : public engine::Ref {
public:
    [[nodiscard]] static QMInputStream* create();
    [[nodiscard]] static QMInputStream* createWithData(const void* bytes, std::size_t length);

    [[nodiscard]] virtual bool init() { return true; }
    // Appends the bytes; the index goes back to 0.
    [[nodiscard]] bool initWithData(const void* bytes, std::size_t length);

    // 0 to 255.
    int readChar();
    // Unsigned 16 bits.
    int readShort();
    std::int32_t readInt();
    // Autoreleased text.
    const char* readUTF();
    engine::String* readCCString();

    // True when every byte was read.
    bool checkIsSafeRead() const { return m_index == m_data.size(); }
    // Past the end is the end.
    void seek(std::size_t index);
    std::size_t getIndex() const { return m_index; }
    std::size_t getLength() const { return m_data.size(); }
    std::size_t getRemain() const { return m_data.size() - m_index; }
    const std::vector<std::uint8_t>& getData() const { return m_data; }

    // Pads with zero bytes or cuts; the index stays inside.
    void resize(std::size_t length);
    // Other's bytes [offset, offset + count), cut to what it has, inserted at
    // the index.
    void insert(const QMInputStream* other, std::size_t offset, std::size_t count);
    // The same, appended.
    void join(const QMInputStream* other, std::size_t offset, std::size_t count);

    // The bytes from the index on as "%02X," to standard output.
    void print() const;

private:
    bool readLength(std::size_t bytes, std::uint32_t* value);
    static bool sliceOf(const QMInputStream* other, std::size_t offset, std::size_t& count);

    std::vector<std::uint8_t> m_data;
    std::size_t m_index = 0;
};
