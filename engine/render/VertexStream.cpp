#include "engine/render/VertexStream.h"

#include "engine/render/GL.h"

#include <algorithm>
#include <bit>

namespace engine {

namespace {
// A frame that never ends (drawing without a swap) wraps round instead of
// growing the pool; the driver then waits where a buffer is still in use.
constexpr std::size_t kMaxBuffers = 1024;
constexpr std::size_t kMinCapacity = 4096;
}

VertexStream& VertexStream::getInstance()
{
    static VertexStream instance;
    return instance;
}

void VertexStream::upload(const void* data, std::size_t bytes)
{
    std::vector<Buffer>& pool = m_pools[m_pool];
    if (m_next >= kMaxBuffers)
        m_next = 0;
    if (m_next == pool.size()) {
        Buffer buffer;
        glGenBuffers(1, &buffer.name);
        pool.push_back(buffer);
    }
    Buffer& buffer = pool[m_next++];
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    if (bytes > buffer.capacity) {
        // Sizes rounded up to powers of two, so a buffer settles after a few frames.
        buffer.capacity = std::bit_ceil(std::max(bytes, kMinCapacity));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void VertexStream::bindQuadIndices()
{
    if (m_quadIndices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
        return;
    }
    std::vector<unsigned short> indices(kMaxQuadsPerDraw * 6);
    for (std::size_t i = 0; i < kMaxQuadsPerDraw; ++i) {
        auto base = static_cast<unsigned short>(i * 4);
        unsigned short* out = &indices[i * 6];
        out[0] = base;
        out[1] = static_cast<unsigned short>(base + 1);
        out[2] = static_cast<unsigned short>(base + 2);
        out[3] = static_cast<unsigned short>(base + 2);
        out[4] = static_cast<unsigned short>(base + 1);
        out[5] = static_cast<unsigned short>(base + 3);
    }
    glGenBuffers(1, &m_quadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
                 indices.data(), GL_STATIC_DRAW);
}

void VertexStream::frameEnded()
{
    m_pool = 1 - m_pool;
    m_next = 0;
}

void VertexStream::contextLost()
{
    // The names died with their context: forget them, never delete them in another.
    m_pools[0].clear();
    m_pools[1].clear();
    m_next = 0;
    m_quadIndices = 0;
}

} // namespace engine
