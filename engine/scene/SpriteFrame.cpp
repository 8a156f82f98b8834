/*
 * Describes one region of a texture, keeping its rectangle, trim offset and untrimmed size in both
 * points and pixels. The setters for these measures write both members of a pair, using the
 * Director's content scale factor at the time of the call, so a later change of scale is not
 * carried over. A frame starts from either a texture or a file name; in the second case
 * getTexture() loads the picture on demand and keeps it.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
float scaleFactor() { return Director::getInstance()->getContentScaleFactor(); }
// With a scale factor of 2, (10, 20, 30, 40) in points becomes (20, 40, 60, 80) in pixels.
Rect toPixels(const Rect& r)
{
    float s = scaleFactor();
    return {r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s};
}
Rect toPoints(const Rect& r)
{
    float s = scaleFactor();
    return {r.origin.x / s, r.origin.y / s, r.size.width / s, r.size.height / s};
}
} // namespace

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect)
{
    // An untrimmed frame has no offset, and its original size equals the rectangle's size.
    return create(textureFile, rect, false, Point::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    // Only an empty file name fails here. A picture that cannot be loaded shows up later, as null
    // from getTexture().
    if (frame->initWithTextureFilename(textureFile, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createWithTexture(texture, rect, false, Point::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Point& offset, const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    if (frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame::~SpriteFrame() = default;

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false, Point::ZERO, rect.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                  const Size& originalSize)
{
    m_texture = texture;
    // Without this, a frame reused after a file-name init could load the old file once its texture
    // is null.
    m_textureFilename.clear();
    m_rotated = rotated;
    // Goes through the setters so that the pixel values are filled in too.
    setRect(rect);
    setOffset(offset);
    setOriginalSize(originalSize);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& textureFile, const Rect& rect)
{
    return initWithTextureFilename(textureFile, rect, false, Point::ZERO, rect.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& textureFile, const Rect& rect, bool rotated,
                                          const Point& offset, const Size& originalSize)
{
    if (textureFile.empty())
        return false;
    // The old texture must go, or getTexture() would keep returning it instead of loading the new
    // file. The cast gives the null a definite pointer type for the assignment.
    m_texture = static_cast<Texture2D*>(nullptr);
    m_textureFilename = textureFile;
    m_rotated = rotated;
    setRect(rect);
    setOffset(offset);
    setOriginalSize(originalSize);
    return true;
}

Ref* SpriteFrame::copy() const
{
    // Copies both units as they are, so the scale factor is not applied again. The texture object
    // is shared, and the new frame is not autoreleased: the caller owns it.
    auto* frame = new SpriteFrame();
    frame->m_texture = m_texture;
    frame->m_textureFilename = m_textureFilename;
    frame->m_rect = m_rect;
    frame->m_rectInPixels = m_rectInPixels;
    frame->m_rotated = m_rotated;
    frame->m_offset = m_offset;
    frame->m_offsetInPixels = m_offsetInPixels;
    frame->m_originalSize = m_originalSize;
    frame->m_originalSizeInPixels = m_originalSizeInPixels;
    return frame;
}

Texture2D* SpriteFrame::getTexture()
{
    // A failed load leaves m_texture null, so the next call tries again.
    if (!m_texture && !m_textureFilename.empty())
        m_texture = TextureCache::getInstance()->addImage(m_textureFilename);
    return m_texture;
}

// Setting null on a frame that has a file name makes the next getTexture() load that file again.
void SpriteFrame::setTexture(Texture2D* texture) { m_texture = texture; }

void SpriteFrame::setRect(const Rect& rect)
{
    m_rect = rect;
    m_rectInPixels = toPixels(rect);
}

void SpriteFrame::setRectInPixels(const Rect& rect)
{
    m_rectInPixels = rect;
    m_rect = toPoints(rect);
}

void SpriteFrame::setOffset(const Point& offset)
{
    m_offset = offset;
    m_offsetInPixels = offset * scaleFactor();
}

// At a scale factor of 2, a pixel offset of (6, -4) is stored as (3, -2) in points.
void SpriteFrame::setOffsetInPixels(const Point& offset)
{
    m_offsetInPixels = offset;
    m_offset = offset / scaleFactor();
}

void SpriteFrame::setOriginalSize(const Size& size)
{
    m_originalSize = size;
    m_originalSizeInPixels = size * scaleFactor();
}

void SpriteFrame::setOriginalSizeInPixels(const Size& size)
{
    m_originalSizeInPixels = size;
    m_originalSize = size / scaleFactor();
}

} // namespace engine
