/*
 * Shows a digit by moving a texture rectangle over the strip, which the instances share through
 * the texture cache. setNumber sets the start and target rows and schedules tick, which advances
 * the window and unschedules itself on arrival.
 */
#include "ui/Number.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

using namespace engine;

namespace {

// Ten digits of 36 rows make rows 0 to 359; the 9 starts at 9 * 36 = 324.
constexpr int kStripLastRow = 359;
constexpr int kLastWindowTop = 324; // the 9

Texture2D* stripTexture()
{
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* texture = cache->textureForKey(Number::kTextureKey))
        return texture;
    RefPtr<Image> image(Image::createWithImageFile(Number::kStripFile));
    if (!image)
        return nullptr;
    return cache->addImage(image.get(), Number::kTextureKey);
}

} // namespace

Number::Number(int style) : m_style(style) {}

Number::~Number() = default;

bool Number::init()
{
    if (!Sprite::init())
        return false;
    Texture2D* strip = stripTexture();
    if (!strip)
        return false;
    m_strip = strip;
    return initWithTexture(m_strip, Rect(0, 0, kDigitWidth, kDigitHeight));
}

bool Number::isRolling() const { return isScheduled(schedule_selector(Number::tick)); }

void Number::setNumber(int digit)
{
    digit = std::clamp(digit, 0, 9);
    // Starts from the digit set last, even if its roll has not finished. From 2 to 5 the row goes
    // from 72 to 180 in 14 ticks of 8 rows, the last one cut from 184 back to 180.
    m_currentY = m_lastDigit * kDigitHeight;
    m_targetY = digit * kDigitHeight;
    m_downStep = m_style == 0 ? 4 : (digit - m_lastDigit) * kDigitHeight / 16;
    schedule(schedule_selector(Number::tick), kTickSeconds);
    m_lastDigit = digit;
}

void Number::tick(float)
{
    if (m_direction == RollDirection::Up) {
        m_currentY += kRollStep;
        // A smaller digit is reached at once.
        if (m_currentY >= m_targetY) {
            m_currentY = m_targetY;
            unschedule(schedule_selector(Number::tick));
        }
    }
    if (m_currentY > kStripLastRow)
        m_currentY = 0;
    setTextureRect(Rect(0, static_cast<float>(std::min(m_currentY, kLastWindowTop)), kDigitWidth, kDigitHeight));
}
