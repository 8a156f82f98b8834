/*
 * Collects named notifications under one mutex and posts them in batches from a scheduler timer.
 * Adding copies the object and appends it; each tick takes the whole list and hands it to the
 * notification centre in order of arrival. The constructor starts the timer and the destructor
 * stops it.
 */
#include "framework/MTNotificationQueue.h"

#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Scheduler.h"

#include <mutex>

namespace {

// Program-wide, so that a producer racing destroyNotificationQueue still
// locks a live mutex.
std::recursive_mutex& queueMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

MTNotificationQueue* s_queue = nullptr;

constexpr float kPostInterval = 1.0f / 60; // 0.016666668f

} // namespace

MTNotificationQueue* MTNotificationQueue::sharedNotificationQueue()
{
    if (!s_queue)
        s_queue = new MTNotificationQueue();
    return s_queue;
}

void MTNotificationQueue::destroyNotificationQueue()
{
    MTNotificationQueue* queue = nullptr;
    {
        // Only the pointer is cleared under the lock; the release, which may run the destructor,
        // comes after it.
        std::lock_guard<std::recursive_mutex> lock(queueMutex());
        queue = s_queue;
        s_queue = nullptr;
    }
    if (queue)
        queue->release();
}

MTNotificationQueue::MTNotificationQueue()
{
    engine::Director::getInstance()->getScheduler()->scheduleSelector(
        schedule_selector(MTNotificationQueue::postNotifications), this, kPostInterval, false);
}

MTNotificationQueue::~MTNotificationQueue()
{
    if (auto* director = engine::Director::peekInstance())
        director->getScheduler()->unscheduleSelector(schedule_selector(MTNotificationQueue::postNotifications), this);
}

void MTNotificationQueue::addToNotificationQueue(const std::string& name, engine::Ref* object)
{
    engine::Ref* copy = object ? object->copy() : nullptr;
    std::lock_guard<std::recursive_mutex> lock(queueMutex());
    m_notifications.emplace_back(name, engine::RefPtr<engine::Ref>::adopt(copy));
}

void MTNotificationQueue::postNotifications(float)
{
    std::vector<std::pair<std::string, engine::RefPtr<engine::Ref>>> batch;
    {
        // Swapping empties the list and frees the lock before observers run, so producers need not
        // wait for them; what an observer queues goes out on a later tick.
        std::lock_guard<std::recursive_mutex> lock(queueMutex());
        batch.swap(m_notifications);
    }
    auto* center = engine::NotificationCenter::getInstance();
    for (auto& entry : batch) {
        center->postNotification(entry.first, entry.second);
    }
}

// Needs a matching lockEnd on the same thread; until then other threads can neither add nor take
// the batch.
void MTNotificationQueue::lockBegin() { queueMutex().lock(); }

void MTNotificationQueue::lockEnd() { queueMutex().unlock(); }
