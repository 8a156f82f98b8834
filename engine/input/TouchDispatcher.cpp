/*
 * Turns finger events keyed by id into Touch objects and offers each to targeted handlers, then,
 * unless swallowed, to standard handlers. The handle functions look up or create the Touch and
 * pass it to dispatch, which works on copies of the handler lists made at its start. While
 * m_dispatchDepth is above zero, additions and removals wait as PendingOp objects, and handlers
 * whose delegate died stay in place with null pointers. When the outermost dispatch ends, the
 * waiting changes are applied in order and the emptied handlers erased.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/input/StandardTouchDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchHandler.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<TouchDispatcher*>& liveDispatchers()
{
    // Built on first use inside a dispatcher's constructor, so it is complete before that
    // dispatcher and outlives even a static one.
    static std::vector<TouchDispatcher*> dispatchers;
    return dispatchers;
}
} // namespace

// A registration change that can wait for the end of a dispatch. RemoveAll uses neither handler
// nor delegate.
struct TouchDispatcher::PendingOp {
    enum class Kind { Add, Remove, RemoveAll } kind;
    std::unique_ptr<TouchHandler> handler; // Add
    TouchDelegate* delegate = nullptr;     // Remove
};

TouchDispatcher::TouchDispatcher() { liveDispatchers().push_back(this); }

TouchDispatcher::~TouchDispatcher()
{
    auto& live = liveDispatchers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TouchDispatcher::delegateGone(TouchDelegate* delegate)
{
    for (TouchDispatcher* dispatcher : liveDispatchers())
        dispatcher->forget(delegate);
}

void TouchDispatcher::forget(TouchDelegate* delegate)
{
    // Not deferred: the delegate must never be called again.
    for (auto* list : {&m_targeted, &m_standard})
        for (auto& handler : *list)
            if (handler->getDelegate() == delegate)
                handler->forgetDelegate();
    // A queued addition would otherwise put the dead pointer back into a list once it is applied.
    std::erase_if(m_pending, [delegate](const std::unique_ptr<PendingOp>& op) {
        return op->kind == PendingOp::Kind::Add && op->handler->getDelegate() == delegate;
    });
    purgeForgotten();
}

void TouchDispatcher::purgeForgotten()
{
    // A running dispatch still holds plain pointers to these handlers, so erasing one now would
    // leave it with a dangling pointer. applyPending calls this again at depth zero.
    if (m_dispatchDepth > 0)
        return;
    for (auto* list : {&m_targeted, &m_standard})
        std::erase_if(*list, [](const std::unique_ptr<TouchHandler>& h) { return h->getDelegate() == nullptr; });
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate)
        return;
    auto op = std::make_unique<PendingOp>();
    op->kind = PendingOp::Kind::Add;
    op->handler = std::make_unique<TouchHandler>(delegate, priority, swallowsTouches);
    queueOrApply(std::move(op));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority)
{
    if (!delegate)
        return;
    auto op = std::make_unique<PendingOp>();
    op->kind = PendingOp::Kind::Add;
    op->handler = std::make_unique<TouchHandler>(delegate, priority);
    queueOrApply(std::move(op));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate)
{
    if (!delegate)
        return;
    auto op = std::make_unique<PendingOp>();
    op->kind = PendingOp::Kind::Remove;
    op->delegate = delegate;
    queueOrApply(std::move(op));
}

void TouchDispatcher::removeAllDelegates()
{
    auto op = std::make_unique<PendingOp>();
    op->kind = PendingOp::Kind::RemoveAll;
    queueOrApply(std::move(op));
}

void TouchDispatcher::queueOrApply(std::unique_ptr<PendingOp> op)
{
    // Applying at once could destroy a handler that the running dispatch has yet to visit.
    if (m_dispatchDepth > 0)
        m_pending.push_back(std::move(op));
    else
        apply(*op);
}

void TouchDispatcher::apply(PendingOp& op)
{
    switch (op.kind) {
    case PendingOp::Kind::Add: {
        HandlerList& list = op.handler->isTargeted() ? m_targeted : m_standard;
        TouchDelegate* delegate = op.handler->getDelegate();
        bool present = std::any_of(list.begin(), list.end(), [delegate](const std::unique_ptr<TouchHandler>& h) {
            return h->getDelegate() == delegate;
        });
        // A repeated registration is discarded with its handler, so the first priority and swallow
        // setting stay in force until the delegate is removed.
        if (!present)
            insertHandler(list, std::move(op.handler));
        break;
    }
    case PendingOp::Kind::Remove:
        for (auto* list : {&m_targeted, &m_standard})
            std::erase_if(*list, [&op](const std::unique_ptr<TouchHandler>& h) { return h->getDelegate() == op.delegate; });
        break;
    case PendingOp::Kind::RemoveAll:
        m_targeted.clear();
        m_standard.clear();
        break;
    }
}

void TouchDispatcher::applyPending()
{
    // Moved to a local list so that the loop walks something no other code can reach. The clear
    // gives the moved-from member a definite empty state.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& op : pending)
        apply(*op);
    purgeForgotten();
}

void TouchDispatcher::insertHandler(HandlerList& list, std::unique_ptr<TouchHandler> handler)
{
    // Before every handler of the same or a higher priority number: equal
    // priorities are served latest first.
    int priority = handler->getPriority();
    // Keeps the list sorted: with priorities 0, 5, 5, 10, a new 5 goes to index 1, ahead of both
    // older fives.
    auto at = std::find_if(list.begin(), list.end(),
                           [priority](const std::unique_ptr<TouchHandler>& h) { return h->getPriority() >= priority; });
    list.insert(at, std::move(handler));
}

TouchHandler* TouchDispatcher::findHandler(const TouchDelegate* delegate) const
{
    for (const auto* list : {&m_targeted, &m_standard})
        for (const auto& handler : *list)
            if (delegate && handler->getDelegate() == delegate)
                return handler.get();
    return nullptr;
}

std::vector<TouchHandler*> TouchDispatcher::getTargetedHandlers() const
{
    std::vector<TouchHandler*> handlers;
    for (const auto& handler : m_targeted)
        if (handler->getDelegate())
            handlers.push_back(handler.get());
    return handlers;
}

std::vector<TouchHandler*> TouchDispatcher::getStandardHandlers() const
{
    std::vector<TouchHandler*> handlers;
    for (const auto& handler : m_standard)
        if (handler->getDelegate())
            handlers.push_back(handler.get());
    return handlers;
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches)
{
    if (!m_dispatchEvents || touches.empty())
        return;

    // A count and not a flag, because a delegate may start another dispatch from its callback. The
    // inner one must not apply changes while the outer one still walks its handlers.
    ++m_dispatchDepth;
    std::vector<TouchHandler*> targeted = getTargetedHandlers();
    std::vector<TouchHandler*> standard = getStandardHandlers();
    // Retains the delegates that are Ref objects. The others cannot be held, which is why the
    // loops below fetch the delegate pointer again before each call.
    std::vector<RefPtr<Ref>> keepAlive;
    for (auto* list : {&targeted, &standard})
        for (TouchHandler* handler : *list)
            if (Ref* ref = dynamic_cast<Ref*>(handler->getDelegate()))
                keepAlive.emplace_back(ref);
    // A callback may call clearTouches and drop the map's reference, yet later handlers still
    // receive these pointers.
    std::vector<RefPtr<Touch>> keepTouches(touches.begin(), touches.end());

    std::vector<Touch*> unswallowed = touches;
    for (Touch* touch : touches) {
        for (TouchHandler* handler : targeted) {
            TargetedTouchDelegate* delegate = handler->getTargetedDelegate();
            if (!delegate)
                continue;
            bool claimed = false;
            if (phase == Phase::Began) {
                if (delegate->touchBegan(touch)) {
                    // The handler is still valid even if the callback removed its delegate, since
                    // removal waits for the end of the dispatch.
                    handler->claimTouch(touch);
                    claimed = true;
                }
            } else if (handler->claims(touch)) {
                claimed = true;
                if (phase == Phase::Moved) {
                    delegate->touchMoved(touch);
                } else {
                    if (phase == Phase::Ended)
                        delegate->touchEnded(touch);
                    else
                        delegate->touchCancelled(touch);
                    // Released after the callback, so the delegate still finds the touch among its
                    // claims while handling the end or cancel.
                    handler->unclaimTouch(touch);
                }
            }
            // With touches A and B, a swallowing handler that claims A ends the search for A and
            // leaves only B for the standard handlers. A claim without swallowing lets A go on to
            // the next handler.
            if (claimed && handler->isSwallowsTouches()) {
                std::erase(unswallowed, touch);
                break;
            }
        }
    }

    if (!unswallowed.empty()) {
        for (TouchHandler* handler : standard) {
            StandardTouchDelegate* delegate = handler->getStandardDelegate();
            if (!delegate)
                continue;
            switch (phase) {
            case Phase::Began: delegate->touchesBegan(unswallowed); break;
            case Phase::Moved: delegate->touchesMoved(unswallowed); break;
            case Phase::Ended: delegate->touchesEnded(unswallowed); break;
            case Phase::Cancelled: delegate->touchesCancelled(unswallowed); break;
            }
        }
    }

    // The count has to reach zero before applyPending runs, because purgeForgotten does nothing
    // while it is positive.
    if (--m_dispatchDepth == 0)
        applyPending();
}

void TouchDispatcher::handleTouchBegan(int id, const Point& location)
{
    if (m_touches.count(id))
        handleTouchCancelled(id); // the host lost the finger's end
    // Checked after the cancel, so a stale finger is dropped even while events are off. The new id
    // stays out of the map, and its later moves and end are ignored.
    if (!m_dispatchEvents)
        return;
    Touch* touch = new Touch(id, location);
    // Stored before the dispatch so that findTouch and the active count already include the finger
    // during touchBegan.
    m_touches[id] = RefPtr<Touch>::adopt(touch);
    dispatch(Phase::Began, {touch});
}

void TouchDispatcher::handleTouchMoved(int id, const Point& location)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    RefPtr<Touch> touch = it->second;
    // The position is updated even while events are off, when dispatch returns without calling
    // anyone.
    touch->moveTo(location);
    dispatch(Phase::Moved, {touch.get()});
}

void TouchDispatcher::handleTouchEnded(int id, const Point& location)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    // Delegates see the lift position as the current location, and the last move's position as the
    // previous one.
    it->second->moveTo(location);
    finishTouch(id, Phase::Ended);
}

void TouchDispatcher::handleTouchCancelled(int id) { finishTouch(id, Phase::Cancelled); }

void TouchDispatcher::finishTouch(int id, Phase phase)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    // This reference keeps the touch alive once the map entry is gone. Erasing before the dispatch
    // means that delegates no longer find or count the finger during its end or cancel.
    RefPtr<Touch> touch = it->second;
    m_touches.erase(it);
    dispatch(phase, {touch.get()});
    // Nobody keeps a finger that lifted, also when touches were off.
    for (auto* list : {&m_targeted, &m_standard})
        for (auto& handler : *list)
            handler->unclaimTouch(touch.get());
}

Touch* TouchDispatcher::findTouch(int id) const
{
    auto it = m_touches.find(id);
    return it == m_touches.end() ? nullptr : it->second.get();
}

void TouchDispatcher::clearTouches()
{
    for (auto* list : {&m_targeted, &m_standard})
        for (auto& handler : *list)
            handler->unclaimAll();
    // Later moves or ends of these fingers find no entry and are ignored.
    m_touches.clear();
}

} // namespace engine
