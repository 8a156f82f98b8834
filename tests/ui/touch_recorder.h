/*
 * Supplies test doubles for the touch code: a layer that writes down touch events by name, and a
 * click target that keeps the senders it was called with and can run an extra callback.
 */
#pragma once

#include "ui/QMLayer.h"

#include "engine/input/InputInjection.h"

#include <string>
#include <vector>

namespace uitest {

// A QMLayer that claims every touch and notes what reaches it.
class TouchRecorder : public QMLayer {
public:
    static TouchRecorder* create(int priority)
    {
        auto* layer = engine::createAutoreleased<TouchRecorder>();
        // Set before touches are switched on, so the layer starts out at its priority.
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(engine::Touch*) override
    {
        log.push_back("began");
        return true;
    }
    void touchMoved(engine::Touch*) override { log.push_back("moved"); }
    void touchEnded(engine::Touch*) override { log.push_back("ended"); }
    void touchCancelled(engine::Touch*) override { log.push_back("cancelled"); }

    std::vector<std::string> log;
};

// The target of touch areas and buttons.
class Clicks : public engine::Ref {
public:
    Clicks() = default;
    void onClick(engine::Ref* sender)
    {
        // Stored first, so onCall already finds the new sender in the list.
        senders.push_back(sender);
        if (onCall)
            onCall(sender);
    }
    std::vector<engine::Ref*> senders;
    std::function<void(engine::Ref*)> onCall;
};

} // namespace uitest
