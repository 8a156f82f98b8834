/*
 * Announces captures from short-lived worker threads, one for each startCaptureWithTime() call. A
 * worker takes the shared thread mutex, asks whether the screen is being left and, if not, queues
 * the success message. The worker uses only shared objects and file-level state, not the sprite,
 * so the sprite may go while it runs.
 */
#include "video/VideoCaptureSprite.h"

#include "video/VideoCaptureSpriteThreadMutex.h"
#include "video/VideoPlayer.h"

#include "framework/MTNotificationQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"

#include <mutex>
#include <thread>

namespace {

std::mutex g_stateMutex;
std::string g_folder;
std::function<bool()> g_leaving;

bool isLeaving()
{
    std::lock_guard<std::mutex> lock(g_stateMutex);
    // The query runs on the worker's thread with the lock held. It must not call
    // setLeavingQuery(), which takes the same non-recursive mutex and would deadlock.
    return g_leaving && g_leaving();
}

} // namespace

VideoCaptureSpriteThreadMutex* VideoCaptureSpriteThreadMutex::shared()
{
    // Never deleted, so a detached worker can still unlock it late in the run.
    static VideoCaptureSpriteThreadMutex* mutex = new VideoCaptureSpriteThreadMutex();
    return mutex;
}

VideoCaptureSprite* VideoCaptureSprite::createWithVideoPlayer(VideoPlayer* player, const std::string& path)
{
    auto* sprite = new VideoCaptureSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->m_player = player;
    {
        std::lock_guard<std::mutex> lock(g_stateMutex);
        g_folder = engine::FileUtils::getInstance()->getWritablePath() + path;
    }
    engine::NotificationCenter::getInstance()->addObserver(
        sprite, callfuncO_selector(VideoCaptureSprite::onStopCapture), "StopCaptureImage");
    sprite->autorelease();
    return sprite;
}

VideoCaptureSprite::~VideoCaptureSprite()
{
    // The observer was added with the bare sprite, so it has to go before the sprite does.
    engine::NotificationCenter::getInstance()->removeObserver(this, "StopCaptureImage");
}

void VideoCaptureSprite::onStopCapture(engine::Ref*) {}

void VideoCaptureSprite::setLeavingQuery(std::function<bool()> query)
{
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_leaving = std::move(query);
}

const std::string& VideoCaptureSprite::thumbnailFolder()
{
    return g_folder;
}

void VideoCaptureSprite::startCaptureWithTime(float)
{
    // The grab saves nothing (the player's file grab is empty), so the worker
    // never touches the player: engine objects stay on the rendering thread.
    // The queue is made here, on that thread, before any worker queues on it.
    MTNotificationQueue::sharedNotificationQueue();
    std::thread([] {
        // Unlocked on every way out.
        struct Held {
            VideoCaptureSpriteThreadMutex* mutex = VideoCaptureSpriteThreadMutex::shared();
            bool locked = true;
            Held() { mutex->lockBegin(); }
            ~Held() { unlock(); }
            void unlock()
            {
                if (locked)
                    mutex->lockEnd();
                locked = false;
            }
        } held;
        // Leaving ends the worker without a message; the destructor of `held` unlocks.
        if (isLeaving())
            return;
        // Unlocked before queueing, so that the next worker need not wait for the queue. `locked`
        // is now false, and the destructor does not unlock a second time.
        held.unlock();
        MTNotificationQueue::sharedNotificationQueue()->addToNotificationQueue("CaptureVideoImageSuccess", nullptr);
    }).detach();
}
