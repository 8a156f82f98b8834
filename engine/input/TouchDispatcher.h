#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class StandardTouchDelegate;
class TargetedTouchDelegate;
class Touch;
class TouchDelegate;
class TouchHandler;

// Serves targeted handlers in ascending priority (at equal priority the one
// registered later first), then standard handlers with the touches no
// swallowing claimant kept. Delegates are retained during a dispatch;
// additions and removals made during one take effect when it ends. A
// delegate that goes away loses its handlers at once.
class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate registers at most once per kind.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    // Drops every handler of the delegate.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();

    // The targeted handler of the delegate, else its standard one, else null.
    TouchHandler* findHandler(const TouchDelegate* delegate) const;
    std::vector<TouchHandler*> getTargetedHandlers() const;
    std::vector<TouchHandler*> getStandardHandlers() const;

    // Off: touches are ignored (for instance during a scene transition).
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }
    bool isDispatching() const { return m_dispatchDepth > 0; }

    // Fingers by id, in design points. A finger that begins while touches
    // are off is ignored until it lifts.
    void handleTouchBegan(int id, const Point& location);
    void handleTouchMoved(int id, const Point& location);
    void handleTouchEnded(int id, const Point& location);
    void handleTouchCancelled(int id);
    Touch* findTouch(int id) const;
    std::size_t getActiveTouchCount() const { return m_touches.size(); }
    // Forgets the fingers without telling anyone.
    void clearTouches();

    // One event with the given touches.
    void dispatch(Phase phase, const std::vector<Touch*>& touches);

    // Called by a delegate's destructor.
    static void delegateGone(TouchDelegate* delegate);

private:
    struct PendingOp;
    using HandlerList = std::vector<std::unique_ptr<TouchHandler>>;

    void queueOrApply(std::unique_ptr<PendingOp> op);
    void apply(PendingOp& op);
    void applyPending();
    void insertHandler(HandlerList& list, std::unique_ptr<TouchHandler> handler);
    void forget(TouchDelegate* delegate);
    void purgeForgotten();
    void finishTouch(int id, Phase phase);

    HandlerList m_targeted;
    HandlerList m_standard;
    std::vector<std::unique_ptr<PendingOp>> m_pending;
    std::map<int, RefPtr<Touch>> m_touches;
    bool m_dispatchEvents = true;
    int m_dispatchDepth = 0;
};

} // namespace engine
