/*
 * Keeps a layer's input registrations in step with its enabled flags and its time on stage. The
 * setters store a flag and touch the dispatchers only while the layer is running; otherwise
 * onEnter() reads the flags later and registers what they ask for. onExit() reads the same flags
 * to undo it, so changing a flag directly on a running layer would leave the two out of step.
 */
#include "engine/scene/Layer.h"

#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

bool Layer::init()
{
    if (!Node::init())
        return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    // This call is virtual, so in a LayerColor it reaches the override that also sets the quad's
    // corners.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter()
{
    Director* director = Director::getInstance();
    if (m_touchEnabled)
        registerWithTouchDispatcher();
    if (m_keypadEnabled)
        director->getKeypadDispatcher()->addDelegate(this);
    if (m_accelerometerEnabled)
        director->getAccelerometer()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit()
{
    Director* director = Director::getInstance();
    if (m_touchEnabled)
        unregisterWithTouchDispatcher();
    if (m_keypadEnabled)
        director->getKeypadDispatcher()->removeDelegate(this);
    if (m_accelerometerEnabled)
        director->getAccelerometer()->removeDelegate(this);
    Node::onExit();
}

// Reads the mode and priority at the moment of the call, so a later change to either needs a fresh
// registration.
void Layer::registerWithTouchDispatcher()
{
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (m_touchMode == TouchMode::OneByOne)
        dispatcher->addTargetedDelegate(this, m_touchPriority, true);
    else
        dispatcher->addStandardDelegate(this, m_touchPriority);
}

// One removal serves both touch modes. The cast names the delegate base that the targeted and
// standard interfaces have in common.
void Layer::unregisterWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->removeDelegate(static_cast<TouchDelegate*>(this));
}

bool Layer::isRegisteredForTouches() const { return m_touchEnabled && m_running; }

// Setting the current value again returns early, which avoids a second registration.
void Layer::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    if (!m_running)
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode)
{
    if (m_touchMode == mode)
        return;
    // Taken once, before anything changes, so that a layer which was not registered stays that
    // way.
    bool registered = isRegisteredForTouches();
    if (registered)
        unregisterWithTouchDispatcher();
    // Changed between the two calls: an override of the unregister method still sees the old mode,
    // while registering picks up the new one.
    m_touchMode = mode;
    if (registered)
        registerWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority)
{
    if (m_touchPriority == priority)
        return;
    bool registered = isRegisteredForTouches();
    if (registered)
        unregisterWithTouchDispatcher();
    // Same order as in setTouchMode(), because the priority is handed over at registration.
    m_touchPriority = priority;
    if (registered)
        registerWithTouchDispatcher();
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (m_keypadEnabled == enabled)
        return;
    m_keypadEnabled = enabled;
    if (!m_running)
        return;
    KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
    if (enabled)
        keypad->addDelegate(this);
    else
        keypad->removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (m_accelerometerEnabled == enabled)
        return;
    m_accelerometerEnabled = enabled;
    if (!m_running)
        return;
    Accelerometer* accelerometer = Director::getInstance()->getAccelerometer();
    if (enabled)
        accelerometer->addDelegate(this);
    else
        accelerometer->removeDelegate(this);
}

// The interval goes to the Director's accelerometer, not to this layer, so it also affects other
// listeners there, and it is set even while this layer takes no samples.
void Layer::setAccelerometerInterval(double seconds)
{
    Director::getInstance()->getAccelerometer()->setInterval(static_cast<float>(seconds));
}

bool Layer::touchBegan(Touch*) { return true; }

} // namespace engine
