/*
 * Dispatches each posted id to the handlers stored under it, while letting those handlers
 * register, unregister and post again. m_depth counts the posts in progress: at 0 the handler map
 * is changed at once, above 0 changes wait in two lists. Pending additions enter the map as the
 * outermost post ends; pending removals leave it when the next outermost post starts. Delayed
 * messages are only stored until flushDelayedMessage posts them.
 */
#include "framework/QMMessageManager.h"

#include <algorithm>

QMMessageManager* QMMessageManager::shared()
{
    static QMMessageManager* instance = [] {
        auto* manager = new QMMessageManager();
        (void)manager->init(); // always succeeds: nothing in it can fail
        return manager;
    }();
    return instance;
}

bool QMMessageManager::init()
{
    m_handlers.clear();
    m_pendingAdditions.clear();
    m_pendingRemovals.clear();
    m_delayed.clear();
    m_depth = 0;
    return true;
}

void QMMessageManager::registerObserver(std::int32_t id, engine::Ref* target, SEL_QMMessage selector)
{
    if (!target || !selector)
        return;
    Handler handler{id, target, selector};
    if (m_depth == 0)
        m_handlers.emplace(id, handler); // multimap keeps equal keys in insertion order
    else
        m_pendingAdditions.push_back(handler);
}

void QMMessageManager::unregisterObserver(std::int32_t id, engine::Ref* target, SEL_QMMessage selector)
{
    Handler handler{id, target, selector};
    if (m_depth == 0)
        removeFirst(handler);
    else
        m_pendingRemovals.push_back(handler);
}

// Erases one entry at most, so a handler registered twice for an id needs two unregister calls.
// The walk stops at once because erase invalidates the iterator.
void QMMessageManager::removeFirst(const Handler& handler)
{
    auto range = m_handlers.equal_range(handler.id);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == handler) {
            m_handlers.erase(it);
            return;
        }
    }
}

bool QMMessageManager::isPendingRemoval(const Handler& handler) const
{
    return std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), handler) != m_pendingRemovals.end();
}

bool QMMessageManager::isObserving(std::int32_t id, const engine::Ref* target) const
{
    auto [first, last] = m_handlers.equal_range(id);
    for (auto it = first; it != last; ++it)
        if (it->second.target == target && !isPendingRemoval(it->second))
            return true;
    return std::any_of(m_pendingAdditions.begin(), m_pendingAdditions.end(),
                       [&](const Handler& handler) { return handler.id == id && handler.target == target; });
}

void QMMessageManager::postMessage(std::int32_t id, void* data)
{
    ++m_depth;
    // Only the outermost post applies removals: a nested one that cleared this list would make the
    // outer loop forget which handlers in its snapshot were removed.
    if (m_depth == 1) {
        for (const Handler& handler : m_pendingRemovals)
            removeFirst(handler);
        m_pendingRemovals.clear();
    }

    // A snapshot: nested posts and handlers must not disturb this walk.
    std::vector<Handler> range;
    auto found = m_handlers.equal_range(id);
    for (auto it = found.first; it != found.second; ++it)
        range.push_back(it->second);

    for (const Handler& handler : range) {
        // Checked just before each call, so if A, B and C are listening and A unregisters C, B
        // still runs and C is skipped.
        if (isPendingRemoval(handler))
            continue;
        auto* message = new QMMessage(id, data);
        (handler.target->*handler.selector)(message);
        message->release();
    }

    if (m_depth == 1) {
        std::vector<Handler> additions;
        additions.swap(m_pendingAdditions);
        for (const Handler& handler : additions)
            m_handlers.emplace(handler.id, handler);
    }
    --m_depth;
}

void QMMessageManager::postDelayMessage(std::int32_t id, void* data)
{
    m_delayed.push_back(Delayed{id, data});
}

void QMMessageManager::flushDelayedMessage()
{
    // Indexing, not iterators: handlers may delay more messages meanwhile,
    // and those are posted in this same flush.
    for (std::size_t i = 0; i < m_delayed.size(); ++i) {
        Delayed message = m_delayed[i];
        postMessage(message.id, message.data);
    }
    m_delayed.clear();
}
