/*
 * Moves scenes by setting their positions from elapsed time, without actions. onEnter() and
 * update() both go through place(), which maps a fraction of the duration to positions, and
 * update() calls finish() once that fraction reaches 1. onExit() resets the positions even when
 * the move was cut short.
 */
#include "engine/scene/TransitionMoveIn.h"

#include "engine/platform/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame deltas add up with rounding errors; n frames must end on the n-th.
constexpr float kTimeSlack = 1e-4f;
} // namespace

TransitionMoveIn* TransitionMoveIn::create(float duration, Scene* scene, From from, bool slide)
{
    auto* transition = new TransitionMoveIn();
    if (transition->initWithDuration(duration, scene, from, slide)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionMoveIn::initWithDuration(float duration, Scene* scene)
{
    return initWithDuration(duration, scene, From::Left, false);
}

bool TransitionMoveIn::initWithDuration(float duration, Scene* scene, From from, bool slide)
{
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    m_from = from;
    m_slide = slide;
    return true;
}

void TransitionMoveIn::onEnter()
{
    TransitionScene::onEnter();
    m_elapsed = 0;
    // Puts the incoming scene outside the window at once; waiting for the first update() could
    // show it in its final place for a frame.
    place(0);
    scheduleUpdate();
}

void TransitionMoveIn::onExit()
{
    // Both scenes go back to their own place.
    m_inScene->setPosition(Point::ZERO);
    if (m_outScene)
        m_outScene->setPosition(Point::ZERO);
    TransitionScene::onExit();
}

void TransitionMoveIn::place(float t)
{
    Size win = Director::getInstance()->getWinSize();
    Point start;
    switch (m_from) {
    case From::Left: start = Point(-win.width, 0); break;
    case From::Right: start = Point(win.width, 0); break;
    case From::Top: start = Point(0, win.height); break;
    case From::Bottom: start = Point(0, -win.height); break;
    }
    // Ease out with rate 2.
    float eased = std::sqrt(std::clamp(t, 0.0f, 1.0f));
    m_inScene->setPosition(start * (1 - eased));
    if (m_slide && m_outScene)
        m_outScene->setPosition(-start * eased);
}

void TransitionMoveIn::update(float dt)
{
    m_elapsed += dt;
    // A duration of zero or less counts as complete, which avoids the division and finishes on the
    // first update.
    float t = m_duration > 0 ? std::min(1.0f, (m_elapsed + kTimeSlack) / m_duration) : 1.0f;
    place(t);
    if (t >= 1.0f) {
        unscheduleUpdate();
        finish();
    }
}

} // namespace engine
