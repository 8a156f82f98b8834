#pragma once

#include "engine/input/TouchDelegate.h"

#include <vector>

namespace engine {

class Touch;

// Gets, after every targeted handler, all touches of an event that no
// swallowing handler kept.
class StandardTouchDelegate : public virtual TouchDelegate {
public:
    virtual void touchesBegan(const std::vector<Touch*>&) {}
    virtual void touchesMoved(const std::vector<Touch*>&) {}
    virtual void touchesEnded(const std::vector<Touch*>&) {}
    virtual void touchesCancelled(const std::vector<Touch*>&) {}
};

} // namespace engine
