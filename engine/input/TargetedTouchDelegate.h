#pragma once

#include "engine/input/TouchDelegate.h"

namespace engine {

class Touch;

// Gets touches one at a time. touchBegan returning true claims the touch:
// its moves, end or cancel then reach this delegate.
class TargetedTouchDelegate : public virtual TouchDelegate {
public:
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

} // namespace engine
