#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class Texture2D;

// A rectangle of a texture, as packed in a sprite sheet: possibly rotated
// (stored turned 90 degrees clockwise) and trimmed (transparent borders cut;
// the offset moves the trimmed rectangle's centre from the original's).
class SpriteFrame : public Ref {
public:
    // The texture is loaded through TextureCache when first asked for.
    [[nodiscard]] static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    [[nodiscard]] static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                          const Size& originalSize);

    SpriteFrame() = default;
    ~SpriteFrame() override;
    // Rectangles, offsets and sizes given in points.
    [[nodiscard]] bool initWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);
    [[nodiscard]] bool initWithTextureFilename(const std::string& textureFile, const Rect& rect);
    [[nodiscard]] bool initWithTextureFilename(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize);

    Ref* copy() const override;

    // Null when the texture file cannot be loaded.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return m_textureFilename; }

    // Rectangle in the texture (y down from the texture's top row), unrotated
    // size: a rotated frame occupies (height x width) in the texture.
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect);
    const Rect& getRectInPixels() const { return m_rectInPixels; }
    void setRectInPixels(const Rect& rect);

    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }

    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& offset);
    const Point& getOffsetInPixels() const { return m_offsetInPixels; }
    void setOffsetInPixels(const Point& offset);

    // Size before trimming.
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size);
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& size);

private:
    RefPtr<Texture2D> m_texture;
    std::string m_textureFilename;
    Rect m_rect;
    Rect m_rectInPixels;
    bool m_rotated = false;
    Point m_offset;
    Point m_offsetInPixels;
    Size m_originalSize;
    Size m_originalSizeInPixels;
};

} // namespace engine
