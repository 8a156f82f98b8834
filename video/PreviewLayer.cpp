/*
 * Shows camera frames as a mirrored sprite, with a new texture for each accepted buffer. init()
 * fixes the texture rectangle to the video size, and displayPixelBuffer() then changes just the
 * texture.
 */
#include "video/PreviewLayer.h"

#include "engine/render/Texture2D.h"
#include "framework/QMFunctions.h"
#include "video/VideoManager.h"

using namespace engine;

PreviewLayer* PreviewLayer::create() { return createAutoreleased<PreviewLayer>(); }

bool PreviewLayer::init()
{
    if (!Sprite::init())
        return false;
    const float w = static_cast<float>(VideoManager::videoWidth());
    const float h = static_cast<float>(VideoManager::videoHeight());
    setTextureRect(Rect(0, 0, w, h));
    setContentSize(QMWinSize());
    setFlipX(true);
    return true;
}

void PreviewLayer::displayPixelBuffer(const unsigned char* pixels, std::size_t length)
{
    // At 640 x 480 the buffer must hold at least 1,228,800 bytes. A longer one is accepted and its
    // tail ignored.
    const int w = VideoManager::videoWidth();
    const int h = VideoManager::videoHeight();
    // A short buffer would be read past its end.
    if (!pixels || w <= 0 || h <= 0 || length < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return;
    Texture2D* texture = Texture2D::createWithData(pixels, Texture2D::PixelFormat::RGBA8888, w, h,
                                                   Size(static_cast<float>(w), static_cast<float>(h)));
    // When no texture could be made, the previous picture stays on the sprite.
    if (!texture)
        return;
    // The old texture goes with its last reference; the rectangle stays.
    setTexture(texture);
}
