#include "round/LedLayer.h"

#include "framework/QMFunctions.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <cmath>

using namespace engine;

namespace {

constexpr float kSpacing = 52;
constexpr const char* kBulbOn = "res/image/img_led_on.png";
constexpr const char* kBulbOff = "res/image/img_led_off.png";

struct Edge {
    int count;
    float margin;
};

// Bulbs along an edge of the given length, and their distance from the
// edge, so that the row sits centred with equal corners.
Edge edgeLayout(float length)
{
    int count = static_cast<int>(std::round((length - 160) / kSpacing) + 1.0);
    float margin = (length - static_cast<float>(count - 1) * kSpacing) * 0.25f;
    return {count, margin};
}

} // namespace

LedLayer* LedLayer::create() { return createAutoreleased<LedLayer>(); }

bool LedLayer::init()
{
    if (!Layer::init())
        return false;
    const Size win = QMWinSize();
    const float W = win.width;
    const float H = win.height;

    // Left edge upward, top edge to the right, right edge downward, bottom
    // edge to the left.
    Edge e = edgeLayout(H);
    for (int i = 0; i < e.count; ++i)
        addBulb(e.margin, 2 * e.margin + kSpacing * static_cast<float>(i));
    e = edgeLayout(W);
    for (int i = 0; i < e.count; ++i)
        addBulb(2 * e.margin + kSpacing * static_cast<float>(i), H - e.margin);
    e = edgeLayout(H);
    for (int i = 0; i < e.count; ++i)
        addBulb(W - e.margin, H - 2 * e.margin - kSpacing * static_cast<float>(i));
    e = edgeLayout(W);
    for (int i = 0; i < e.count; ++i)
        addBulb(W - 2 * e.margin - kSpacing * static_cast<float>(i), e.margin);

    updateUI();
    schedule(schedule_selector(LedLayer::alternateLed), 0.5f);
    return true;
}

void LedLayer::addBulb(float x, float y)
{
    // The tag follows the bulb's place in the ring even if a picture fails.
    const int tag = kFirstBulbTag + m_bulbCount++;
    Sprite* bulb = Sprite::create(kBulbOn);
    if (!bulb)
        return;
    bulb->setPosition(x, y);
    addChild(bulb, 0, tag);
}

void LedLayer::updateUI()
{
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* on = cache->addImage(kBulbOn);
    Texture2D* off = cache->addImage(kBulbOff);
    for (int i = 0;; ++i) {
        auto* bulb = dynamic_cast<Sprite*>(getChildByTag(kFirstBulbTag + i));
        if (!bulb)
            break;
        const bool odd = i % 2 == 1;
        bulb->setTexture(m_phase == odd ? off : on);
    }
    m_phase = !m_phase;
}

void LedLayer::alternateLed(float) { updateUI(); }
