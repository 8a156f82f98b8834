#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every action. An action runs on one target node; the action
// manager steps it once per frame until it is done.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    ~Action() override = default;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called once per frame with the frame's delta.
    virtual void step(float dt);
    // t in [0, 1]: how far the action has come.
    virtual void update(float t);
    // A new action (one reference, owned by the caller).
    Action* copy() const override = 0;
    // A new autoreleased action doing the opposite, or null.
    virtual Action* reverse() const { return nullptr; }
    // Gives a stopped action its target back without resetting what it
    // captured at start, so a composite whose eased time swings back can
    // step into a part it has already left.
    virtual void restoreTarget(Node* target) { m_target = target; }

    Node* getTarget() const { return m_target; }
    void setTarget(Node* target) { m_target = target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setOriginalTarget(Node* target) { m_originalTarget = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_originalTarget = nullptr;
    Node* m_target = nullptr;
    int m_tag = kInvalidTag;
};

// An action with a duration (0 for instants).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* copy() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float m_duration = 0;
};

} // namespace engine
