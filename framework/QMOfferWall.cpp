/*
 * Keeps one offer wall object and forwards its commands to static Java methods. shared() creates
 * the object on demand, while peek() only looks at the same pointer, so a listener's destructor
 * can clear itself without creating a wall.
 */
#include "framework/QMOfferWall.h"

#include "host/JavaBridge.h"

#include <memory>

namespace {
// Returned by reference so that shared() can fill the very pointer peek() reads.
std::unique_ptr<QMOfferWall>& instance()
{
    static std::unique_ptr<QMOfferWall> wall;
    return wall;
}
} // namespace

QMOfferWall* QMOfferWall::shared()
{
    std::unique_ptr<QMOfferWall>& wall = instance();
    if (!wall) {
        wall = std::make_unique<QMOfferWall>();
        (void)wall->init(); // always succeeds: nothing in it can fail
    }
    return wall.get();
}

QMOfferWall* QMOfferWall::peek() { return instance().get(); }

bool QMOfferWall::init()
{
    m_delegate = nullptr;
    return true;
}

void QMOfferWall::setID(const char* appId)
{
    host::JavaBridge::shared().callStatic(kManagerClass, "initWithAppId", "(Ljava/lang/String;)V",
                                          {appId ? appId : ""});
}

void QMOfferWall::showWall() { host::JavaBridge::shared().callStatic(kManagerClass, "showWall", "()V"); }

void QMOfferWall::consumeAllPoints()
{
    host::JavaBridge::shared().callStatic(kManagerClass, "consumeAllPoints", "()V");
}
