/*
 * Starts a random spin on a node and tells the caller how long it will last. Both directions take
 * their numbers from one drawSpin call, so the returned time describes exactly the actions that
 * were started.
 */
#include "screens/SpinShow.h"

#include "screens/ScreenRandom.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

struct Spin {
    float delay;
    float duration;
    float angle;
};

Spin drawSpin()
{
    Spin spin;
    // For example, three draws of 0.5 give a 0.25 s delay, a 0.3 s turn and an angle of 0.
    spin.delay = screenRandom() * 0.5f;
    spin.duration = 0.2f + screenRandom() * 0.2f;
    spin.angle = -90 + screenRandom() * 180;
    return spin;
}

} // namespace

float spinIn(Node* node, float targetScale)
{
    Spin spin = drawSpin();
    // Set at once, so the node is already invisible during the delay.
    node->setRotation(spin.angle);
    node->setScale(0);
    node->runAction(Sequence::create(
        DelayTime::create(spin.delay),
        EaseBackOut::create(Spawn::create(RotateTo::create(spin.duration, 0), ScaleTo::create(spin.duration, targetScale)))));
    return spin.delay + spin.duration;
}

float spinOut(Node* node)
{
    Spin spin = drawSpin();
    node->runAction(Sequence::create(
        DelayTime::create(spin.delay),
        EaseBackIn::create(Spawn::create(RotateTo::create(spin.duration, spin.angle), ScaleTo::create(spin.duration, 0)))));
    return spin.delay + spin.duration;
}
