/*
 * Claims every touch offered to it and passes the four touch phases on to an optional listener.
 * Without a listener the touches are still claimed, just not reported.
 */
#include "ui/TouchForbiddenLayer.h"

#include "ui/TouchForbiddenLayerDelegate.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

using namespace engine;

TouchForbiddenLayer* TouchForbiddenLayer::create() { return createAutoreleased<TouchForbiddenLayer>(); }

bool TouchForbiddenLayer::init()
{
    if (!Layer::init())
        return false;
    m_delegate = nullptr;
    setTouchEnabled(true);
    return true;
}

void TouchForbiddenLayer::registerWithTouchDispatcher()
{
    // The last argument asks the dispatcher to swallow claimed touches, so they go no further.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool TouchForbiddenLayer::touchBegan(Touch* touch)
{
    if (m_delegate)
        m_delegate->onTouchBegan(touch);
    // Claimed whatever the listener answered, since its return value is dropped above.
    return true;
}

void TouchForbiddenLayer::touchMoved(Touch* touch)
{
    if (m_delegate)
        m_delegate->onTouchMoved(touch);
}

void TouchForbiddenLayer::touchEnded(Touch* touch)
{
    if (m_delegate)
        m_delegate->onTouchEnded(touch);
}

void TouchForbiddenLayer::touchCancelled(Touch* touch)
{
    if (m_delegate)
        m_delegate->onTouchCancelled(touch);
}
