/*
 * Receives results from the Java side and hands them to the listeners of the matching bridge
 * objects. TQRegisterNatives ties each class and method name to a function here and must run
 * before Java reports anything. Authorisation and SMS results go through a short delayed action on
 * the scene, while share results reach the listener within Java's call. A result without a
 * listener is dropped.
 */
#include "game/TQNatives.h"

#include "game/TQJava.h"
#include "game/TQSMS.h"
#include "game/TQSMSDelegate.h"
#include "game/TQVinDaro.h"
#include "game/TQVinDaroDelegate.h"
#include "game/TQWeibo.h"
#include "game/TQWeiboDelegate.h"

#include "ui/CallLambda.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

#include "host/JavaBridge.h"

#include <functional>
#include <vector>

namespace {

constexpr float kLateDelay = 0.01f;

// During a transition the incoming scene is the one that stays, so the
// late call survives the transition's end.
engine::Scene* lastingScene()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // getRunningScene returns the transition itself while one is running, hence the cast.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

// The listener is looked up again when the call runs: one that went away
// meanwhile has cleared itself from its bridge.
void callLater(std::function<void()> call)
{
    engine::Scene* scene = lastingScene();
    // With no scene there is nothing to carry the action, so the result is lost.
    if (!scene)
        return;
    // The scene's actions make the call after 0.01 seconds, so the listener runs outside the Java
    // call that brought the result.
    scene->runAction(engine::Sequence::create(engine::DelayTime::create(kLateDelay), CallLambda::create(std::move(call))));
}

void vinDaroAuthLater(bool granted)
{
    // Checked now as well as later: without a listener at this moment nothing is scheduled, even
    // if one is set within the delay.
    if (!TQVinDaro::shared()->getDelegate())
        return;
    // Only the flag is captured; a captured delegate pointer could dangle by the time the action
    // runs.
    callLater([granted] {
        if (TQVinDaroDelegate* delegate = TQVinDaro::shared()->getDelegate())
            delegate->onAuthResult(granted);
    });
}

void smsLater(bool sent)
{
    if (!TQSMS::shared()->getDelegate())
        return;
    callLater([sent] {
        TQSMSDelegate* delegate = TQSMS::shared()->getDelegate();
        if (!delegate)
            return;
        if (sent)
            delegate->onMessageSent();
        else
            delegate->onMessageFailed();
    });
}

// Fits a plain function to the bridge's signature: the arguments are ignored and an empty Value is
// returned.
host::JavaBridge::Function noArguments(void (*entry)())
{
    return [entry](const std::vector<host::Value>&) {
        entry();
        return host::Value();
    };
}

} // namespace

// The Java_ name does not bind this function by itself; its entry in TQRegisterNatives does, so a
// new callback needs an entry there too.
void Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess() { vinDaroAuthLater(true); }

void Java_com_pelmarigons_tumblequiz_Vindaro_onAuthFail() { vinDaroAuthLater(false); }

// Delivered at once, so the listener runs inside Java's call and must cope with that.
void Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareSuccess()
{
    if (TQVinDaroDelegate* delegate = TQVinDaro::shared()->getDelegate())
        delegate->onCommShareSuccess();
}

void Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareFail()
{
    if (TQVinDaroDelegate* delegate = TQVinDaro::shared()->getDelegate())
        delegate->onCommShareFail();
}

void Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsSuccess() { smsLater(true); }

void Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsFail() { smsLater(false); }

void Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareSuccess()
{
    if (TQWeiboDelegate* delegate = TQWeibo::shared()->getDelegate())
        delegate->onCommShareSuccess();
}

void Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareFail()
{
    if (TQWeiboDelegate* delegate = TQWeibo::shared()->getDelegate())
        delegate->onCommShareFail();
}

// Cancelling has its own callback here, apart from failure; the Vindaro and SmsTool entries report
// only success or failure.
void Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareCancel()
{
    if (TQWeiboDelegate* delegate = TQWeibo::shared()->getDelegate())
        delegate->onCommShareCancel();
}

void TQRegisterNatives()
{
    struct Entry {
        const char* className;
        const char* method;
        void (*function)();
    };
    // Class and method names must match the Java side exactly, as they are plain text that the
    // compiler cannot check.
    static const Entry entries[] = {
        {"Vindaro", "onAuthSuccess", &Java_com_pelmarigons_tumblequiz_Vindaro_onAuthSuccess},
        {"Vindaro", "onAuthFail", &Java_com_pelmarigons_tumblequiz_Vindaro_onAuthFail},
        {"Vindaro", "onCommShareSuccess", &Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareSuccess},
        {"Vindaro", "onCommShareFail", &Java_com_pelmarigons_tumblequiz_Vindaro_onCommShareFail},
        {"SmsTool", "onSendSmsSuccess", &Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsSuccess},
        {"SmsTool", "onSendSmsFail", &Java_com_pelmarigons_tumblequiz_SmsTool_onSendSmsFail},
        {"WBShareActivity", "onCommShareSuccess", &Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareSuccess},
        {"WBShareActivity", "onCommShareFail", &Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareFail},
        {"WBShareActivity", "onCommShareCancel", &Java_com_pelmarigons_tumblequiz_WBShareActivity_onCommShareCancel},
    };
    host::JavaBridge& bridge = host::JavaBridge::shared();
    // noArguments copies the function pointer, so the registered callbacks do not refer back to
    // the table.
    for (const Entry& entry : entries)
        bridge.registerNative(TQJava::classPath(entry.className), entry.method, noArguments(entry.function));
}
