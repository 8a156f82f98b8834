#pragma once

#include "engine/base/Color.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"

#include <initializer_list>
#include <string>

namespace engine {

class Image;
class Sprite;

// A render texture in the scene graph: it draws into its RenderTexture
// between begin() and end() (a node visited there gets its own transform
// only, not its parents'), and shows the texture through a child sprite,
// flipped upright and blended as premultiplied. The node has the texture's
// size, anchor (0.5, 0.5); visiting it draws only the picture.
class RenderTextureNode : public Node {
public:
    // Size in points; null when the render texture cannot be made.
    static RenderTextureNode* create(int width, int height,
                                     Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                     unsigned depthStencilFormat = RenderTexture::kDepth24Stencil8);

    RenderTextureNode() = default;
    ~RenderTextureNode() override;
    virtual bool init(int width, int height, Texture2D::PixelFormat format, unsigned depthStencilFormat);

    RenderTexture* getRenderTexture() const { return m_renderTexture; }
    Sprite* getSprite() const { return m_sprite; }
    Texture2D* getTexture() const;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Clears depth and stencil too.
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    bool isBegun() const;

    // Between begin and end: draws the node (and its children) with its own
    // transform into the texture.
    void visitNode(Node* node);
    // begin cleared to the colour (depth and stencil cleared too), the nodes
    // visited in order, end.
    void renderNodes(std::initializer_list<Node*> nodes, const Color4F& clearColor);

    // RGBA bytes, bottom row first (see RenderTexture::readPixels).
    bool readPixels(void* rgba, int x, int y, int width, int height);
    // Owned by the caller; upright unless flipped is false.
    Image* newImage(bool flipped = true);
    bool saveToFile(const std::string& path, bool withAlpha = true);

private:
    RenderTexture* m_renderTexture = nullptr;
    Sprite* m_sprite = nullptr; // a child
};

} // namespace engine
