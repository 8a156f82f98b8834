#pragma once

#include "engine/actions/FlipTarget.h"
#include "engine/actions/FrameDisplayTarget.h"
#include "engine/base/Color.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

// A textured quad: a whole picture, a rectangle of it or a sprite-sheet
// frame (rotated and trimmed frames included). Anchor (0.5, 0.5); the
// content size is the frame's untrimmed size. Inside a SpriteBatchNode the
// sprite draws as part of the batch's single call.
class Sprite : public Node, public FrameDisplayTarget, public FlipTarget {
public:
    [[nodiscard]] static Sprite* create();
    // Null when the picture cannot be loaded.
    [[nodiscard]] static Sprite* create(const std::string& filename);
    // rect in points, y down from the picture's top.
    [[nodiscard]] static Sprite* create(const std::string& filename, const Rect& rect);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    [[nodiscard]] static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From SpriteFrameCache; null for an unknown name.
    [[nodiscard]] static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    [[nodiscard]] virtual bool initWithFile(const std::string& filename);
    [[nodiscard]] virtual bool initWithFile(const std::string& filename, const Rect& rect);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& name);

    // --- texture and frame ---
    // Keeps the texture rectangle; a null texture draws white.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    // Untrimmed: the content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Offset of the trimmed quad inside the content box.
    const Point& getOffsetPosition() const { return m_offsetPosition; }

    virtual void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame describing what is shown now.
    SpriteFrame* displayFrame() const;
    // FrameDisplayTarget (frames are SpriteFrames).
    void setDisplayFrame(Ref* frame) override;
    Ref* getDisplayFrame() override;

    // --- mirroring ---
    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    // --- colour ---
    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    // On by default for premultiplied textures: vertex colours are then
    // multiplied by the opacity.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return m_opacityModifyRGB; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // The quad in the sprite's own space (texture coordinates and colours).
    const V3F_C4B_T2F_Quad& getQuad() const { return m_quad; }

    // --- batching ---
    SpriteBatchNode* getBatchNode() const { return m_batchNode; }
    // Follows the parent: a batch node or a batched sprite puts the sprite
    // (and its sprite children) in batch mode, any other parent ends it.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    void setParent(Node* parent) override;
    using Node::addChild;
    // A batched sprite takes only sprites of its batch's texture.
    void addChild(Node* child, int zOrder, int tag) override;
    // Appends this sprite's quad (and its children's, in drawing order)
    // transformed by toBatch * this sprite's transform; hidden sprites add
    // nothing.
    void appendBatchQuads(const AffineTransform& toBatch, std::vector<V3F_C4B_T2F_Quad>& quads);

    // A batched sprite is drawn by its batch, not by visiting it.
    void visit() override;
    void draw() override;

protected:
    void updateQuadVertices();
    void updateQuadTexCoords();
    void updateQuadColor();
    void updateBlendFunc();

    RefPtr<Texture2D> m_texture;
    SpriteBatchNode* m_batchNode = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_unflippedOffsetPositionFromCenter;
    Point m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_opacityModifyRGB = false;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    V3F_C4B_T2F_Quad m_quad{};
};

} // namespace engine
