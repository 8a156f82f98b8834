/*
 * Plays two child actions in turn on one time line; longer lists become nested pairs.
 * startWithTarget only resets the flags, and the children are started later, when update first
 * reaches them. begin and finish keep m_ran and m_running in step, so a child is started once per
 * run and afterwards only taken back. update treats zero-length children as events and leaves a
 * pair of intervals to updateIntervals.
 */
#include "engine/actions/Sequence.h"

#include "engine/actions/ActionCreate.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Array.h"

namespace engine {

Sequence* Sequence::create(Array* actions) { return createWithList(finiteActionsOf(actions)); }

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    return foldIntoPairs<Sequence>(actions, [] { return static_cast<FiniteTimeAction*>(DelayTime::create(0)); });
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    auto* sequence = new Sequence();
    return autoreleaseIfInit(sequence, sequence->initWithTwoActions(first, second));
}

Sequence::~Sequence() = default;

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    // Both children are needed: their durations are read next, and later methods use them
    // unchecked.
    if (!first || !second)
        return false;
    if (!ActionInterval::initWithDuration(first->getDuration() + second->getDuration()))
        return false;
    m_actions[0] = first;
    m_actions[1] = second;
    return true;
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The share of the time that belongs to the first child: 1 s followed by 3 s gives 0.25. A
    // total of 0 would divide by zero, so it gets 0.
    m_split = m_duration > 0 ? m_actions[0]->getDuration() / m_duration : 0;
    m_ran[0] = m_ran[1] = false;
    m_running[0] = m_running[1] = false;
}

void Sequence::stop()
{
    // Only children still running are stopped; one that never began or has already finished is
    // left alone.
    for (int i = 0; i < 2; ++i)
        if (m_running[i])
            finish(i);
    ActionInterval::stop();
}

// Starts the child the first time, or takes it back after it was stopped.
void Sequence::begin(int index)
{
    if (m_running[index])
        return;
    // Starting again would make an interval read a new start value from the half-changed target,
    // so a child that has run only gets its target back.
    if (m_ran[index])
        m_actions[index]->restoreTarget(m_target);
    else
        m_actions[index]->startWithTarget(m_target);
    m_ran[index] = true;
    m_running[index] = true;
}

void Sequence::finish(int index)
{
    m_running[index] = false;
    m_actions[index]->stop();
}

void Sequence::update(float t)
{
    bool instant0 = isInstant(m_actions[0]);
    bool instant1 = isInstant(m_actions[1]);

    if (instant0 && instant1) {
        for (int i = 0; i < 2; ++i)
            if (!m_ran[i]) {
                m_ran[i] = true;
                fire(m_actions[i]);
            }
        return;
    }
    if (instant0) {
        // An event at time 0, then the interval takes the whole time.
        if (!m_ran[0]) {
            // Easing can push the time below 0, and the event must wait until it has really
            // reached 0.
            if (t < 0)
                return;
            m_ran[0] = true;
            fire(m_actions[0]);
        }
        begin(1);
        m_actions[1]->update(t);
        return;
    }
    if (instant1) {
        // The interval takes the whole time (overshoot included), the event
        // comes when the time first reaches the end.
        begin(0);
        m_actions[0]->update(t);
        if (t >= 1 && !m_ran[1]) {
            // The interval is stopped before the event fires. If the time later drops back,
            // begin(0) takes the interval up again, but m_ran[1] keeps the event from repeating.
            finish(0);
            m_ran[1] = true;
            fire(m_actions[1]);
        }
        return;
    }
    updateIntervals(t);
}

void Sequence::updateIntervals(float t)
{
    int found = t < m_split ? 0 : 1;
    // Rescales t to the child's own 0 to 1. With a split of 0.25, t = 0.125 is halfway through the
    // first child and t = 0.625 halfway through the second.
    float local = found == 0 ? t / m_split : (t - m_split) / (1 - m_split);

    if (found == 1) {
        if (!m_ran[0]) {
            // Skipped over in one step: it still gets its end.
            begin(0);
            m_actions[0]->update(1);
            finish(0);
        } else if (m_running[0]) {
            // The last step rarely lands on the split, so the first child is brought to its exact
            // end before the second starts from there.
            m_actions[0]->update(1);
            finish(0);
        }
    } else if (m_running[1]) {
        // Time swung back: the second part returns to its start.
        m_actions[1]->update(0);
        finish(1);
    }
    begin(found);
    m_actions[found]->update(local);
}

Sequence* Sequence::copy() const
{
    FiniteTimeAction* first = m_actions[0]->copy();
    FiniteTimeAction* second = m_actions[1]->copy();
    auto* sequence = new Sequence();
    bool initialised = sequence->initWithTwoActions(first, second);
    // The new sequence holds its own references, so those that came with the copies are given up,
    // whether or not the set-up worked.
    if (first)
        first->release();
    if (second)
        second->release();
    return copyIfInit(sequence, initialised);
}

ActionInterval* Sequence::reverse() const
{
    // The children swap places as well as being reversed; if either has no reverse, neither has
    // the sequence.
    FiniteTimeAction* second = m_actions[1]->reverse();
    FiniteTimeAction* first = m_actions[0]->reverse();
    if (!first || !second)
        return nullptr;
    return createWithTwoActions(second, first);
}

} // namespace engine
