#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Vertex data streamed into buffer objects instead of client memory: the
// driver copies client arrays and keeps the copy with every queued frame.
// Each upload of a frame takes the next buffer of one of two pools, used by
// turns frame after frame. The driver holds at most the last two frames
// (GLView::swapBuffers waits for the one before), so a buffer is written only
// once the frame that last used it has been drawn and no write has to wait.
// The quad index pattern lives in one buffer made once.
class VertexStream {
public:
    // 16-bit indices reach 65536 vertices.
    static constexpr std::size_t kMaxQuadsPerDraw = 16384;

    static VertexStream& getInstance();

    // Copies bytes into the next buffer of the frame and leaves it bound to
    // GL_ARRAY_BUFFER; attribute offsets are then relative to 0.
    void upload(const void* data, std::size_t bytes);
    // Binds the element buffer of kMaxQuadsPerDraw quads, drawn as the
    // triangles (tl, bl, tr) and (tr, bl, br).
    void bindQuadIndices();
    // The frame was handed to the driver: the pool starts over.
    void frameEnded();
    // The context went away with every buffer in it.
    void contextLost();

    std::size_t getBufferCount() const { return m_pools[0].size() + m_pools[1].size(); }

private:
    VertexStream() = default;

    struct Buffer {
        unsigned name = 0;
        std::size_t capacity = 0;
    };
    std::vector<Buffer> m_pools[2];
    int m_pool = 0;
    std::size_t m_next = 0;
    unsigned m_quadIndices = 0;
};

} // namespace engine
