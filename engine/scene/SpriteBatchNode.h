#pragma once

#include "engine/base/Color.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Draws all its sprites (children, and their sprite children) with one
// texture in a single call, in the order separate sprites would draw.
// Children must be Sprites of the batch's texture; others are refused.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    [[nodiscard]] static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    [[nodiscard]] static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;
    [[nodiscard]] virtual bool initWithFile(const std::string& file, unsigned capacity);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, unsigned capacity);

    Texture2D* getTexture() const { return m_texture; }
    // Only while the batch has no children (they would lose their texture).
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    // Transforms itself and draws: the sprites are not visited one by one.
    void visit() override;
    void draw() override;

    // Quads of the last draw (for tests and statistics).
    std::size_t getQuadCount() const { return m_quads.size(); }

private:
    void updateBlendFunc();

    RefPtr<Texture2D> m_texture;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F_Quad> m_quads;
};

} // namespace engine
