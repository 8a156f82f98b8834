/*
 * Builds a touch button around a centred sprite, takes it through press, release and cancel, and
 * can narrow its hit area to the opaque part of its picture. A touch is taken only if the button
 * is visible in its tree and isTouchInside accepts it; the sprite then holds the pressed scale
 * until the touch ends or is cancelled. The alpha mask is drawn on request by setIsAlphaTouch, and
 * isTouchInside reads it while alpha touch is on.
 */
#include "ui/QMButton.h"

#include "framework/QMFunctions.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/render/GLView.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/NodeVisibility.h"

using namespace engine;

namespace {
constexpr std::uint8_t kAlphaHitThreshold = 64;
}

QMButton* QMButton::buttonWithSize(const Size& size, int priority, Ref* target, SEL_QMTouch selector,
                                   float pressedScale)
{
    auto* button = new QMButton();
    if (!button->initWithSize(size, priority, target, selector, pressedScale)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

// The button takes its size from the sprite. With the centre anchor the pressed scale works about
// the picture's middle instead of a corner.
QMButton* QMButton::withSprite(Sprite* sprite, int priority, Ref* target, SEL_QMTouch selector, float pressedScale)
{
    if (!sprite)
        return nullptr;
    QMButton* button = buttonWithSize(sprite->getContentSize(), priority, target, selector, pressedScale);
    if (!button)
        return nullptr;
    sprite->setAnchorPoint(Point(0.5f, 0.5f));
    sprite->setPosition(QMMiddlePos(sprite));
    button->attachSprite(sprite);
    return button;
}

QMButton* QMButton::buttonWithSpriteFrameName(const char* frameName, int priority, Ref* target, SEL_QMTouch selector,
                                              float pressedScale)
{
    return withSprite(frameName ? Sprite::createWithSpriteFrameName(frameName) : nullptr, priority, target, selector,
                      pressedScale);
}

QMButton* QMButton::buttonWithSpriteName(const char* imageFile, int priority, Ref* target, SEL_QMTouch selector,
                                         float pressedScale)
{
    return withSprite(imageFile ? Sprite::create(imageFile) : nullptr, priority, target, selector, pressedScale);
}

bool QMButton::initWithSize(const Size& size, int priority, Ref* target, SEL_QMTouch selector, float pressedScale)
{
    if (!QMTouchableSpriteSimple::initWithSize(size, priority, target, selector))
        return false;
    m_pressedScale = pressedScale;
    setAnchorPoint(Point(0.5f, 0.5f));
    // A mask from an earlier init would not match the new size; while it is empty, hits go by the
    // layer's own test.
    m_alphaMask.clear();
    m_swallowsTouches = true;
    return true;
}

void QMButton::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, true);
}

bool QMButton::isTouchInside(Touch* touch) const
{
    if (!m_alphaTouch || m_alphaMask.empty())
        return QMLayer::isTouchInside(touch);
    if (!touch)
        return false;
    Point world = touch->getLocation();
    if (!(m_touchRect == Rect::ZERO) && !m_touchRect.containsPoint(world))
        return false;
    Point local = convertToNodeSpace(world);
    // Tested before the casts: -0.5 would truncate to 0 and count as column 0, and -1 has no
    // unsigned value.
    if (local.x < 0 || local.y < 0)
        return false;
    auto x = static_cast<std::size_t>(local.x);
    auto y = static_cast<std::size_t>(local.y);
    if (local.y >= m_contentSize.height || local.x >= m_contentSize.width || y >= m_alphaMask.size())
        return false;
    const std::vector<std::uint8_t>& row = m_alphaMask[y];
    return x < row.size() && row[x] == 1;
}

// The rest scale is taken to be 1, so a sprite given another scale ends at 1 after its first
// touch.
void QMButton::restoreSpriteScale()
{
    if (m_sprite)
        m_sprite->setScale(1.0f);
}

bool QMButton::touchBegan(Touch* touch)
{
    if (!isVisibleInTree(this) || !isTouchInside(touch))
        return false;
    if (m_sprite)
        m_sprite->setScale(m_pressedScale);
    m_pressed = true;
    return true;
}

void QMButton::touchEnded(Touch* touch)
{
    restoreSpriteScale();
    finishTouch(touch);
}

void QMButton::touchCancelled(Touch* touch)
{
    // The second call goes to the inherited touchCanceled, spelled with one l, so this does not
    // recurse.
    restoreSpriteScale();
    touchCanceled(touch);
}

// The mask is a snapshot: after the picture changes, call this again with true. Turning alpha
// touch off keeps the mask, but isTouchInside then ignores it.
void QMButton::setIsAlphaTouch(bool alphaTouch)
{
    m_alphaTouch = alphaTouch;
    if (alphaTouch)
        buildAlphaMask();
}

void QMButton::buildAlphaMask()
{
    if (!GLView::getCurrent())
        return;
    float scale = Director::getInstance()->getContentScaleFactor();
    int width = static_cast<int>(m_contentSize.width * scale);
    int height = static_cast<int>(m_contentSize.height * scale);
    if (width <= 0 || height <= 0)
        return;

    // visit() draws through the node's own transform, so anchor and position go to zero to bring
    // the lower left corner to the texture's origin.
    Point anchor = m_anchorPoint;
    Point position = m_position;
    // A hidden button is drawn for the mask only; it stays hidden.
    bool visible = m_visible;
    setAnchorPoint(Point(0, 0));
    setPosition(Point(0, 0));
    setVisible(true);

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    bool read = false;
    if (RenderTexture* target = RenderTexture::create(width, height, Texture2D::PixelFormat::RGBA8888)) {
        RefPtr<RenderTexture> keep(target);
        // Cleared to transparent, so pixels the button does not draw read as alpha 0 and miss.
        target->beginWithClear(0, 0, 0, 0);
        visit();
        target->end();
        read = target->readPixels(pixels.data());
    }

    // Put back before the result is checked, so a failed read still leaves the button in its
    // place, with its old mask.
    setAnchorPoint(anchor);
    setPosition(position);
    setVisible(visible);
    if (!read)
        return;

    m_alphaMask.assign(static_cast<std::size_t>(height), std::vector<std::uint8_t>(static_cast<std::size_t>(width), 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Alpha is the fourth byte of a pixel: with width 100, x 3 and y 2 the index is (200 +
            // 3) * 4 + 3 = 815.
            std::uint8_t alpha = pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                                         + static_cast<std::size_t>(x)) * 4 + 3];
            m_alphaMask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = alpha > kAlphaHitThreshold ? 1 : 0;
        }
}
