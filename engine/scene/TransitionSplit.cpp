/*
 * Slides three strips of the outgoing scene out of the window, then brings the incoming scene's
 * strips back in along the same paths. create sets the grid to 3x1 or 1x3, and the base class
 * calls updateTiles with the running time. Each placement is worked out afresh from t, so nothing
 * carries over between frames.
 */
#include "engine/scene/TransitionSplit.h"

#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

#include <cmath>

namespace engine {

namespace {

// Cubic ease in and out.
float easeInOut(float p)
{
    return p < 0.5f ? 4 * p * p * p : 1 - 4 * (1 - p) * (1 - p) * (1 - p);
}

} // namespace

TransitionSplit* TransitionSplit::create(float duration, Scene* scene, Axis axis)
{
    auto* transition = new TransitionSplit();
    bool columns = axis == Axis::Columns;
    if (transition->initTiles(duration, scene, columns ? kParts : 1, columns ? 1 : kParts)) {
        transition->m_axis = axis;
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

void TransitionSplit::updateTiles(float t)
{
    // Out: 0 -> 1 over the first half; in: 1 -> 0 over the second.
    bool secondHalf = t >= 0.5f;
    // At t = 0.25 this is easeInOut(0.5) = 0.5, half way out. At t = 0.5 it is 1, so the scenes
    // swap while the strips are a full window away.
    float away = secondHalf ? 1 - easeInOut(t * 2 - 1) : easeInOut(t * 2);
    Size win = Director::getInstance()->getWinSize();
    for (int part = 0; part < kParts; ++part) {
        float sign = part % 2 == 0 ? 1.0f : -1.0f;
        Point shift = m_axis == Axis::Columns ? Point(0, sign * win.height * away) : Point(sign * win.width * away, 0);
        int column = m_axis == Axis::Columns ? part : 0;
        int row = m_axis == Axis::Columns ? 0 : part;
        Sprite* out = getTile(false, column, row);
        Sprite* in = getTile(true, column, row);
        if (!out || !in)
            continue;
        out->setVisible(!secondHalf);
        in->setVisible(secondHalf);
        Sprite* moving = secondHalf ? in : out;
        Point at = tileCentre(column, row);
        moving->setPosition(Point(at.x + shift.x, at.y + shift.y));
    }
}

} // namespace engine
