/*
 * Collects the quads of its sprites into one vector and hands them to QuadRenderer in a single
 * call. visit() puts this node's transform on the model-view stack and calls draw(), which
 * rebuilds m_quads from the children in sorted order. One call is enough because addChild() admits
 * only sprites sharing m_texture, and setTexture() refuses to swap the texture while children
 * exist.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/platform/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity)
{
    auto* batch = new SpriteBatchNode();
    if (batch->initWithFile(file, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity)
{
    auto* batch = new SpriteBatchNode();
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

SpriteBatchNode::~SpriteBatchNode()
{
    // Children outliving the batch must not point at it.
    if (m_children)
        for (Ref* child : *m_children)
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                sprite->setBatchNode(nullptr);
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("SpriteBatchNode: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity)
{
    if (!texture || !Node::init())
        return false;
    m_texture = texture;
    updateBlendFunc();
    // Capacity only preallocates; the vector still grows when more quads arrive.
    m_quads.reserve(capacity);
    return true;
}

void SpriteBatchNode::updateBlendFunc()
{
    // Premultiplied pixels already carry their alpha, so blending must not multiply by it again.
    // Setting a texture overwrites a blend function chosen earlier through setBlendFunc().
    m_blendFunc = m_texture && m_texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                  : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (!ENGINE_ASSERT(getChildrenCount() == 0 && texture,
                       "SpriteBatchNode::setTexture: refused while sprites use the old texture"))
        return;
    m_texture = texture;
    updateBlendFunc();
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag)
{
    // The cast gives null for a null child as well as for a non-sprite. Textures are compared by
    // pointer, so two objects holding the same picture do not match.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!ENGINE_ASSERT(sprite && sprite->getTexture() == m_texture,
                       "SpriteBatchNode::addChild: only sprites of the batch's texture"))
        return;
    Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::visit()
{
    if (!m_visible)
        return;
    MatrixStack& stack = MatrixStack::getInstance();
    stack.push(MatrixStack::Mode::ModelView);
    transform();
    draw();
    stack.pop(MatrixStack::Mode::ModelView);
}

void SpriteBatchNode::draw()
{
    // Clearing before the early return makes getQuadCount() report 0 for an empty batch, and the
    // vector keeps its memory for the next frame.
    m_quads.clear();
    if (!m_children)
        return;
    // Quads are drawn in vector order, so sorting has to come before collecting.
    sortAllChildren();
    // Starts from identity because visit() has already put the batch's own transform on the stack;
    // including it here would apply it twice.
    for (Ref* child : *m_children)
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->appendBatchQuads(AffineTransform::identity(), m_quads);
    if (m_quads.empty())
        return;
    // A program set on the node takes precedence over the default textured, coloured one.
    GLProgram* program = getShaderProgram();
    if (!program)
        program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);
    QuadRenderer::getInstance().drawQuads(m_quads.data(), m_quads.size(), program, m_texture, m_blendFunc);
}

} // namespace engine
