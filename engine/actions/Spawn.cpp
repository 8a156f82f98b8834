/*
 * Drives two child actions with the same time value; longer lists become nested pairs. At set-up
 * the shorter child is wrapped with a delay, so one t fits both. Intervals start together in
 * startWithTarget, while instant children wait for the first update and fire once per run. stop
 * ends whatever is running, and a later update takes those children back.
 */
#include "engine/actions/Spawn.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"

namespace engine {

Spawn* Spawn::create(Array* actions) { return createWithList(finiteActionsOf(actions)); }

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    return foldIntoPairs<Spawn>(actions, [] { return static_cast<FiniteTimeAction*>(DelayTime::create(0)); });
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    auto* spawn = new Spawn();
    return autoreleaseIfInit(spawn, spawn->initWithTwoActions(first, second));
}

Spawn::~Spawn() = default;

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (!first || !second)
        return false;
    float d1 = first->getDuration();
    float d2 = second->getDuration();
    if (!ActionInterval::initWithDuration(d1 > d2 ? d1 : d2))
        return false;
    // With 1 s and 3 s, the first becomes a sequence of 1 s plus a 2 s delay. Without it, the
    // shared t would stretch the shorter action to 3 s.
    if (d1 > d2)
        second = Sequence::createWithTwoActions(second, DelayTime::create(d1 - d2));
    else if (d2 > d1)
        first = Sequence::createWithTwoActions(first, DelayTime::create(d2 - d1));
    m_actions[0] = first;
    m_actions[1] = second;
    return true;
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (int i = 0; i < 2; ++i) {
        m_fired[i] = false;
        m_running[i] = false;
        // Instant children are not started here; update fires them, and m_fired is cleared so that
        // they can fire again in a new run.
        if (!isInstant(m_actions[i])) {
            m_actions[i]->startWithTarget(target);
            m_running[i] = true;
        }
    }
}

void Spawn::stop()
{
    for (int i = 0; i < 2; ++i)
        if (m_running[i]) {
            m_running[i] = false;
            m_actions[i]->stop();
        }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    for (int i = 0; i < 2; ++i) {
        FiniteTimeAction* action = m_actions[i];
        if (isInstant(action)) {
            if (!m_fired[i]) {
                m_fired[i] = true;
                fire(action);
            }
            continue;
        }
        // Reached when an update follows stop, as when an enclosing sequence swings back to this
        // action. The children get their target back without a restart, which keeps their start
        // values.
        if (!m_running[i]) {
            action->restoreTarget(m_target);
            m_running[i] = true;
        }
        action->update(t);
    }
}

Spawn* Spawn::copy() const
{
    FiniteTimeAction* first = m_actions[0]->copy();
    FiniteTimeAction* second = m_actions[1]->copy();
    auto* spawn = new Spawn();
    bool initialised = spawn->initWithTwoActions(first, second);
    // The spawn has its own references by now, so the ones that came with the copies are dropped.
    if (first)
        first->release();
    if (second)
        second->release();
    return copyIfInit(spawn, initialised);
}

ActionInterval* Spawn::reverse() const
{
    // The added delay is reversed along with its action and so comes first: 1 s plus a 2 s delay
    // turns into a 2 s wait and then the action, mirroring the original timing.
    FiniteTimeAction* first = m_actions[0]->reverse();
    FiniteTimeAction* second = m_actions[1]->reverse();
    if (!first || !second)
        return nullptr;
    return createWithTwoActions(first, second);
}

} // namespace engine
