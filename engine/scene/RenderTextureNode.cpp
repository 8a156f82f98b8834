/*
 * Wraps an offscreen render target as a node that shows its contents through a child sprite.
 * Initialising makes the target first and then a sprite on the target's texture, so whatever is
 * drawn between begin and end appears in the sprite without copying. Most other calls pass
 * straight to the target and do not check for null, so they need a successful init.
 */
#include "engine/scene/RenderTextureNode.h"

#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"

namespace engine {

RenderTextureNode* RenderTextureNode::create(int width, int height, Texture2D::PixelFormat format,
                                             unsigned depthStencilFormat)
{
    auto* node = new RenderTextureNode();
    if (node->init(width, height, format, depthStencilFormat)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

RenderTextureNode::~RenderTextureNode()
{
    // The target is null when init failed before making one, and create deletes such a node.
    if (m_renderTexture) {
        m_renderTexture->end();
        m_renderTexture->release();
    }
}

bool RenderTextureNode::init(int width, int height, Texture2D::PixelFormat format, unsigned depthStencilFormat)
{
    if (!Node::init())
        return false;
    RenderTexture* target = RenderTexture::create(width, height, format, depthStencilFormat);
    if (!target)
        return false;
    // Held from here on, so a later failure in init needs no cleanup of its own: the destructor
    // releases the target.
    assignRetained(m_renderTexture, target);
    Sprite* sprite = Sprite::createWithTexture(target->getTexture());
    if (!sprite)
        return false;
    // GL's rows come bottom-up: the texture's first row is the picture's
    // bottom.
    sprite->setFlipY(true);
    // Replaces the blend that the sprite chose from its texture when it was created. Giving the
    // sprite another texture would choose again and lose this setting.
    sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    m_sprite = sprite;
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // The sprite's anchor is its centre, so half the size makes it fill the node: 200 x 100 puts
    // it at (100, 50).
    sprite->setPosition(Point(width / 2.0f, height / 2.0f));
    addChild(sprite);
    return true;
}

Texture2D* RenderTextureNode::getTexture() const { return m_renderTexture ? m_renderTexture->getTexture() : nullptr; }

void RenderTextureNode::begin() { m_renderTexture->begin(); }

void RenderTextureNode::beginWithClear(float r, float g, float b, float a) { m_renderTexture->beginWithClear(r, g, b, a); }

void RenderTextureNode::beginWithClear(float r, float g, float b, float a, float depth, int stencil)
{
    m_renderTexture->beginWithClear(r, g, b, a, depth, stencil);
}

void RenderTextureNode::end() { m_renderTexture->end(); }

bool RenderTextureNode::isBegun() const { return m_renderTexture->isBegun(); }

void RenderTextureNode::visitNode(Node* node)
{
    // Null entries are skipped, and outside begin and end nothing is visited, as the node would
    // otherwise draw to the current target instead of the texture.
    if (node && m_renderTexture->isBegun())
        node->visit();
}

void RenderTextureNode::renderNodes(std::initializer_list<Node*> nodes, const Color4F& clearColor)
{
    // Depth 1 is the far plane in GL's default range, so the first node drawn passes a less-than
    // depth test.
    beginWithClear(clearColor.r, clearColor.g, clearColor.b, clearColor.a, 1, 0);
    for (Node* node : nodes)
        visitNode(node);
    end();
}

bool RenderTextureNode::readPixels(void* rgba, int x, int y, int width, int height)
{
    return m_renderTexture->readPixels(rgba, x, y, width, height);
}

Image* RenderTextureNode::newImage(bool flipped) { return m_renderTexture->newImage(flipped); }

bool RenderTextureNode::saveToFile(const std::string& path, bool withAlpha)
{
    return m_renderTexture->saveToFile(path, withAlpha);
}

} // namespace engine
