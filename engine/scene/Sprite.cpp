/*
 * Keeps one textured quad in step with a sprite's texture, rectangle, flips and colour, and draws
 * it alone or hands it to a batch. Changes to the rectangle or a flip rebuild texture coordinates
 * and vertices, and colour changes rewrite only the corner colours, so drawing just submits the
 * stored quad. The factories create a sprite, run one init and delete it on failure. Inside a
 * batch the sprite skips its own visit and draw, and its quad is instead transformed and appended
 * while the batch walks the tree.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {
// What a sprite without a texture samples: plain white, so its colour shows.
Texture2D* whiteTexture()
{
    static const char* kKey = "/engine/white-2x2";
    TextureCache* cache = TextureCache::getInstance();
    // The cache is asked on each call instead of keeping a pointer, so the texture is made again
    // if it has left the cache.
    if (Texture2D* texture = cache->textureForKey(kKey))
        return texture;
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    Image* image = Image::createWithRawData(white, 2, 2, true);
    return image ? cache->addImage(image, kKey) : nullptr;
}

Rect rectInPixels(const Rect& r)
{
    // Rectangles are given in points but texture sizes in pixels: at scale factor 2, (10, 20, 30,
    // 40) becomes (20, 40, 60, 80).
    float s = Director::getInstance()->getContentScaleFactor();
    return {r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s};
}

template <class... Args>
Sprite* makeSprite(bool (Sprite::*initFn)(Args...), Args... args)
{
    // The argument types are spelled out at each call: they select the init overload and keep
    // strings and rectangles passed by reference.
    auto* sprite = new Sprite();
    if ((sprite->*initFn)(args...)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}
} // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& filename)
{
    return makeSprite<const std::string&>(&Sprite::initWithFile, filename);
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return makeSprite<const std::string&, const Rect&>(&Sprite::initWithFile, filename, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return makeSprite<Texture2D*>(&Sprite::initWithTexture, texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return makeSprite<Texture2D*, const Rect&, bool>(&Sprite::initWithTexture, texture, rect, rotated);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return makeSprite<SpriteFrame*>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    return makeSprite<const std::string&>(&Sprite::initWithSpriteFrameName, name);
}

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

// The empty rectangle means that such a sprite draws nothing until it is given a texture
// rectangle; without a texture it then shows as a plain coloured box.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture)
        return false;
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init())
        return false;
    // The batch is cleared before setTexture below, which would otherwise insist on the batch's
    // texture.
    m_batchNode = nullptr;
    m_flipX = m_flipY = false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_unflippedOffsetPositionFromCenter = Point::ZERO;
    m_opacityModifyRGB = true;
    m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    m_quad = V3F_C4B_T2F_Quad{};
    m_quad.tl.colors = m_quad.bl.colors = m_quad.tr.colors = m_quad.br.colors = Color4B(255, 255, 255, 255);
    // setTexture returns early when the texture is unchanged, so a new sprite given null keeps the
    // premultiplied blend set above. It also leaves the coordinates alone, which is why
    // setTextureRect must follow.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame || !frame->getTexture())
        return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    // The init above treats the rectangle as the whole picture; this adds the frame's offset and
    // original size, which a trimmed frame needs.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    return frame && initWithSpriteFrame(frame);
}

// --- texture and frame ---

void Sprite::setTexture(Texture2D* texture)
{
    // A batch draws its quads with one texture, so a batched sprite with another would show the
    // wrong picture; the change is refused. Texture coordinates are not recomputed here, so a
    // texture of a different size needs a setTextureRect call afterwards.
    if (!ENGINE_ASSERT(!m_batchNode || texture == m_batchNode->getTexture(),
                       "Sprite::setTexture: a batched sprite must use its batch's texture"))
        return;
    if (texture == m_texture)
        return;
    m_texture = texture;
    updateBlendFunc();
}

void Sprite::updateBlendFunc()
{
    // A batched sprite keeps its blend and colour mode; both are chosen again when it leaves the
    // batch.
    if (m_batchNode)
        return;
    // Blend and colour mode change together: premultiplied textures need vertex colours already
    // multiplied by the opacity, others need them plain.
    if (!m_texture || !m_texture->hasPremultipliedAlpha()) {
        m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    } else {
        m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // The rotation flag, rectangle and content size must all be set before the two updates, which
    // read them. For a rotated frame the rectangle's size is still that of the upright picture.
    m_rectRotated = rotated;
    m_rect = rect;
    // Node's setter: the content box is the untrimmed frame.
    Node::setContentSize(untrimmedSize);
    updateQuadTexCoords();
    updateQuadVertices();
}

void Sprite::updateQuadVertices()
{
    // The frame's offset is measured from the centre of the untrimmed box, so a flip only negates
    // it. A 60 x 40 rectangle in a 100 x 80 box with offset (5, 0) starts at x = 5 + 20 = 25 and
    // spans 25..85; flipped in x it starts at -5 + 20 = 15 and spans 15..75, its mirror image
    // about x = 50.
    Point relative = m_unflippedOffsetPositionFromCenter;
    if (m_flipX)
        relative.x = -relative.x;
    if (m_flipY)
        relative.y = -relative.y;
    m_offsetPosition.x = relative.x + (m_contentSize.width - m_rect.size.width) / 2;
    m_offsetPosition.y = relative.y + (m_contentSize.height - m_rect.size.height) / 2;

    float x1 = m_offsetPosition.x, y1 = m_offsetPosition.y;
    float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
    m_quad.bl.vertices = {x1, y1, 0};
    m_quad.br.vertices = {x2, y1, 0};
    m_quad.tl.vertices = {x1, y2, 0};
    m_quad.tr.vertices = {x2, y2, 0};
}

void Sprite::updateQuadTexCoords()
{
    Texture2D* texture = m_texture;
    if (!texture) {
        m_quad.bl.texCoords = {0, 1};
        m_quad.br.texCoords = {1, 1};
        m_quad.tl.texCoords = {0, 0};
        m_quad.tr.texCoords = {1, 0};
        return;
    }
    Rect r = rectInPixels(m_rect);
    float wide = static_cast<float>(texture->getPixelsWide());
    float high = static_cast<float>(texture->getPixelsHigh());
    // Without a usable pixel size the previous coordinates stay, which avoids a division by zero.
    if (wide <= 0 || high <= 0)
        return;
    if (m_rectRotated) {
        // Stored turned clockwise: the picture's left edge is the stored
        // rectangle's top edge.
        float left = r.origin.x / wide, right = (r.origin.x + r.size.height) / wide;
        float top = r.origin.y / high, bottom = (r.origin.y + r.size.width) / high;
        // The picture's x runs along v here, so a horizontal flip swaps top and bottom instead of
        // left and right.
        if (m_flipX)
            std::swap(top, bottom);
        if (m_flipY)
            std::swap(left, right);
        m_quad.bl.texCoords = {left, top};
        m_quad.br.texCoords = {left, bottom};
        m_quad.tl.texCoords = {right, top};
        m_quad.tr.texCoords = {right, bottom};
    } else {
        float left = r.origin.x / wide, right = (r.origin.x + r.size.width) / wide;
        float top = r.origin.y / high, bottom = (r.origin.y + r.size.height) / high;
        if (m_flipX)
            std::swap(left, right);
        if (m_flipY)
            std::swap(top, bottom);
        m_quad.bl.texCoords = {left, bottom};
        m_quad.br.texCoords = {right, bottom};
        m_quad.tl.texCoords = {left, top};
        m_quad.tr.texCoords = {right, top};
    }
}

void Sprite::setDisplayFrame(SpriteFrame* frame)
{
    if (!frame)
        return;
    // Stored before setTextureRect, whose vertex update reads it; the other way round, the quad
    // would be placed with the previous frame's offset.
    m_unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != m_texture)
        setTexture(texture);
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame)
        return false;
    Texture2D* texture = frame->getTexture();
    // Compares values and not the frame object, because the sprite keeps no pointer to the frame
    // it was given. The original size takes no part in the match.
    return frame->getRect() == m_rect && texture == m_texture && frame->isRotated() == m_rectRotated
           && frame->getOffset() == m_unflippedOffsetPositionFromCenter;
}

SpriteFrame* Sprite::displayFrame() const
{
    // Describes the sprite's current state, so it also works for a sprite that was never given a
    // frame. The content size serves as the frame's original size.
    return SpriteFrame::createWithTexture(m_texture, m_rect, m_rectRotated, m_unflippedOffsetPositionFromCenter,
                                          m_contentSize);
}

void Sprite::setDisplayFrame(Ref* frame)
{
    // Objects of another type, and null, are ignored. The cast pointer selects the SpriteFrame
    // overload, so this does not call itself.
    if (auto* spriteFrame = dynamic_cast<SpriteFrame*>(frame))
        setDisplayFrame(spriteFrame);
}

Ref* Sprite::getDisplayFrame() { return displayFrame(); }

// --- mirroring ---

void Sprite::setFlipX(bool flip)
{
    if (m_flipX == flip)
        return;
    m_flipX = flip;
    // Vertices are rebuilt as well as coordinates, because the offset of a trimmed frame is
    // mirrored too.
    updateQuadTexCoords();
    updateQuadVertices();
}

void Sprite::setFlipY(bool flip)
{
    if (m_flipY == flip)
        return;
    m_flipY = flip;
    updateQuadTexCoords();
    updateQuadVertices();
}

// --- colour ---

void Sprite::updateQuadColor()
{
    // Uses the displayed values kept by Node, so callers that change colour or opacity must let
    // Node work them out first.
    Color4B color(m_displayedColor, m_displayedOpacity);
    if (m_opacityModifyRGB) {
        // Integer arithmetic that rounds down: red 200 at opacity 128 gives 25600 / 255, stored as
        // 100.
        color.r = static_cast<std::uint8_t>(color.r * m_displayedOpacity / 255);
        color.g = static_cast<std::uint8_t>(color.g * m_displayedOpacity / 255);
        color.b = static_cast<std::uint8_t>(color.b * m_displayedOpacity / 255);
    }
    m_quad.bl.colors = m_quad.br.colors = m_quad.tl.colors = m_quad.tr.colors = color;
}

void Sprite::setColor(const Color3B& color)
{
    Node::setColor(color);
    updateQuadColor();
}

void Sprite::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    updateQuadColor();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    updateQuadColor();
}

void Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    updateQuadColor();
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (m_opacityModifyRGB == modify)
        return;
    // The flag must change before the recolouring, which reads it.
    m_opacityModifyRGB = modify;
    updateQuadColor();
}

// --- batching ---

void Sprite::setParent(Node* parent)
{
    Node::setParent(parent);
    // Membership passes through an unbroken chain of sprites: a child of a batched sprite joins
    // its batch, while a plain node in between, or a null parent, gives no batch.
    SpriteBatchNode* batch = nullptr;
    if (auto* batchNode = dynamic_cast<SpriteBatchNode*>(parent))
        batch = batchNode;
    else if (auto* sprite = dynamic_cast<Sprite*>(parent))
        batch = sprite->m_batchNode;
    setBatchNode(batch);
}

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    // Noted before the member is overwritten. The new value must in turn be stored before
    // updateBlendFunc, which does nothing while a batch is set.
    bool leaving = m_batchNode && !batchNode;
    m_batchNode = batchNode;
    // A blend set by the owner stays; only a sprite leaving a batch takes
    // its texture's again.
    if (leaving)
        updateBlendFunc();
    // The whole sprite subtree follows, so children added before this sprite joined a batch stop
    // drawing themselves as well.
    if (m_children)
        for (Ref* child : *m_children)
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                sprite->setBatchNode(batchNode);
}

void Sprite::addChild(Node* child, int zOrder, int tag)
{
    // Only a batched sprite restricts its children; otherwise any node may be added. The check
    // comes before Node::addChild, so a refused child leaves the tree unchanged.
    if (m_batchNode) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!ENGINE_ASSERT(sprite && sprite->getTexture() == m_batchNode->getTexture(),
                           "Sprite::addChild: children of a batched sprite must be sprites of the batch's texture"))
            return;
    }
    Node::addChild(child, zOrder, tag);
}

void Sprite::appendBatchQuads(const AffineTransform& toBatch, std::vector<V3F_C4B_T2F_Quad>& quads)
{
    // An invisible sprite leaves out its whole subtree, not just its own quad.
    if (!m_visible)
        return;
    // The sprite's own transform applies first and then its parent's, so the result takes local
    // corners straight to batch space and can be passed on to the children.
    AffineTransform toBatchHere = nodeToParentTransform().concat(toBatch);
    auto appendOwn = [&] {
        // An empty rectangle drops only this sprite's quad; its children are still appended.
        if (m_rect.size.width <= 0 || m_rect.size.height <= 0)
            return;
        // A copy is transformed, because the stored quad must stay in local coordinates for the
        // next pass.
        V3F_C4B_T2F_Quad quad = m_quad;
        for (V3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            Point p = toBatchHere.apply(Point(corner->vertices.x, corner->vertices.y));
            corner->vertices = {p.x, p.y, m_vertexZ};
        }
        quads.push_back(quad);
    };
    std::size_t i = 0;
    if (m_children && !m_children->empty()) {
        // The split below relies on children being in z order. Quads are appended back to front:
        // children at z -1, 0 and 2 give -1, the sprite itself, 0, 2.
        sortAllChildren();
        for (; i < m_children->count(); ++i) {
            auto* child = static_cast<Node*>(m_children->objectAtIndex(i));
            if (child->getZOrder() >= 0)
                break;
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                sprite->appendBatchQuads(toBatchHere, quads);
        }
    }
    appendOwn();
    // Continues from where the first loop stopped, so a child is never appended twice.
    for (; m_children && i < m_children->count(); ++i)
        if (auto* sprite = dynamic_cast<Sprite*>(m_children->objectAtIndex(i)))
            sprite->appendBatchQuads(toBatchHere, quads);
}

void Sprite::visit()
{
    // A batched sprite is drawn by its batch.
    if (m_batchNode)
        return;
    Node::visit();
}

void Sprite::draw()
{
    // Checked here as well as in visit, so calling draw directly on a batched sprite does not draw
    // it a second time.
    if (m_batchNode || m_rect.size.width <= 0 || m_rect.size.height <= 0)
        return;
    GLProgram* program = getShaderProgram();
    if (!program)
        program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);
    // Without a texture the white one is sampled, so the result is the vertex colour alone.
    QuadRenderer::getInstance().drawQuads(&m_quad, 1, program, m_texture ? m_texture.get() : whiteTexture(), m_blendFunc);
}

} // namespace engine
