/*
 * Hands work from any thread to the rendering thread through one list under a mutex.
 */
#include "engine/platform/HostEventQueue.h"

namespace engine {

HostEventQueue& HostEventQueue::shared()
{
    static HostEventQueue queue;
    return queue;
}

void HostEventQueue::post(std::function<void()> event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
}

void HostEventQueue::drain()
{
    std::vector<std::function<void()>> events;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping the list out lets events run without the lock, so an event may post again;
        // clear cannot stop a batch already taken.
        events.swap(m_events);
    }
    for (auto& event : events)
        event();
}

std::size_t HostEventQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}

void HostEventQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}

} // namespace engine
