/*
 * Blends two scenes by rendering them into window-sized pictures and raising the opacity of the
 * incoming one. onEnter() creates the pictures, update() turns elapsed time into opacity and calls
 * finish() at the end, and draw() replaces the base drawing with the two pictures. onExit() lets
 * the pictures go, so a later onEnter() builds new ones.
 */
#include "engine/scene/TransitionCrossFade.h"

#include "engine/platform/Director.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Added to the elapsed time so that a sum of frame deltas landing just below the duration still
// counts as complete on that frame.
constexpr float kTimeSlack = 1e-4f;
} // namespace

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene)
{
    auto* transition = new TransitionCrossFade();
    if (transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

TransitionCrossFade::~TransitionCrossFade() = default;

void TransitionCrossFade::onEnter()
{
    TransitionScene::onEnter();
    Size win = Director::getInstance()->getWinSize();
    int w = static_cast<int>(std::lround(win.width)), h = static_cast<int>(std::lround(win.height));
    if (!m_outPicture)
        m_outPicture = RenderTextureNode::create(w, h);
    if (!m_inPicture)
        m_inPicture = RenderTextureNode::create(w, h);
    for (RenderTextureNode* picture : {m_outPicture, m_inPicture})
        if (picture)
            picture->setPosition(Point(win.width / 2, win.height / 2));
    // Starts fully transparent; otherwise a draw before the first update() would show the incoming
    // scene at full strength.
    if (m_inPicture)
        m_inPicture->getSprite()->setOpacity(0);
    m_elapsed = 0;
    scheduleUpdate();
}

void TransitionCrossFade::onExit()
{
    TransitionScene::onExit();
    // The pictures hold a window's worth of memory each.
    m_outPicture = m_inPicture = nullptr;
}

void TransitionCrossFade::update(float dt)
{
    m_elapsed += dt;
    float t = m_duration > 0 ? std::min(1.0f, (m_elapsed + kTimeSlack) / m_duration) : 1.0f;
    if (m_inPicture)
        m_inPicture->getSprite()->setOpacity(static_cast<std::uint8_t>(std::lround(255 * t)));
    if (t >= 1.0f) {
        unscheduleUpdate();
        finish();
    }
}

void TransitionCrossFade::draw()
{
    // update() does not depend on the pictures, so even after a cut finish() waits for the whole
    // duration.
    if (!m_outPicture || !m_inPicture) {
        // No render texture: a plain cut to the incoming scene.
        m_inScene->visit();
        return;
    }
    if (m_outScene)
        m_outPicture->renderNodes({m_outScene}, Color4F(0, 0, 0, 0));
    m_inPicture->renderNodes({m_inScene}, Color4F(0, 0, 0, 0));
    m_outPicture->visit();
    m_inPicture->visit();
}

} // namespace engine
