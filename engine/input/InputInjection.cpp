/*
 * Wraps each input in a closure and posts it to the host event queue. The closures look up the
 * director and its dispatchers when they run, not when the input is injected, so a call captures
 * only plain values.
 */
#include "engine/input/InputInjection.h"

#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostEventQueue.h"

namespace engine::input {

namespace {
TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
} // namespace

void injectTouchBegan(int id, float x, float y)
{
    // Captured by value, because the parameters are gone by the time the closure runs.
    HostEventQueue::shared().post([=] { touches()->handleTouchBegan(id, Point(x, y)); });
}

void injectTouchMoved(int id, float x, float y)
{
    HostEventQueue::shared().post([=] { touches()->handleTouchMoved(id, Point(x, y)); });
}

void injectTouchEnded(int id, float x, float y)
{
    HostEventQueue::shared().post([=] { touches()->handleTouchEnded(id, Point(x, y)); });
}

void injectTouchCancelled(int id)
{
    HostEventQueue::shared().post([=] { touches()->handleTouchCancelled(id); });
}

void injectTap(int id, float x, float y)
{
    // Two separate events; the began must be posted first, since the queue keeps call order.
    injectTouchBegan(id, x, y);
    injectTouchEnded(id, x, y);
}

void injectBackKey()
{
    HostEventQueue::shared().post([] { Director::getInstance()->getKeypadDispatcher()->dispatchKeypad(KeypadKey::Back); });
}

void injectMenuKey()
{
    HostEventQueue::shared().post([] { Director::getInstance()->getKeypadDispatcher()->dispatchKeypad(KeypadKey::Menu); });
}

void injectAcceleration(double x, double y, double z)
{
    HostEventQueue::shared().post([=] {
        Director* director = Director::getInstance();
        // The time is taken when the event runs, not at the call, and turned from milliseconds to
        // seconds: 1500 becomes 1.5.
        Acceleration sample{x, y, z, static_cast<double>(director->getWallClockMs()) / 1000.0};
        director->getAccelerometer()->setSample(sample);
    });
}

} // namespace engine::input
