#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <utility>
#include <vector>

// Named engine notifications queued from any thread and posted through the
// notification centre on the rendering thread, every 1/60 s. Each queued
// object is a copy the queue owns until it has been posted.
class MTNotificationQueue : public engine::Ref {
public:
    // The one queue; the first call must come from the rendering thread (it
    // schedules the posting timer).
    static MTNotificationQueue* sharedNotificationQueue();
    static void destroyNotificationQueue();

    // Any thread. The object (or null) is copied with its own copy(); an
    // object that cannot be copied is posted as none.
    void addToNotificationQueue(const std::string& name, engine::Ref* object);
    // Rendering thread, from the timer.
    void postNotifications(float seconds);

    // For a caller that queues several notifications as one step; the lock
    // is recursive, so addToNotificationQueue may be called in between.
    void lockBegin();
    void lockEnd();

private:
    MTNotificationQueue();
    ~MTNotificationQueue() override;

    std::vector<std::pair<std::string, engine::RefPtr<engine::Ref>>> m_notifications;
};
