/*
 * Receives calls from Java and passes them to the framework's listeners. QMRegisterNatives enters
 * the functions in the bridge's table; later CallC picks an action by name, and the
 * WXEntryActivity entries all end in reportShare. The analytics completion is queued for the main
 * loop instead of being called here. Login and share listeners are looked up anew for each call,
 * so one that was cleared in the meantime is not told.
 */
#include "framework/QMNativeInterface.h"

#include "framework/QMAsync.h"
#include "framework/QMFunctions.h"
#include "framework/QMPlatform.h"
#include "framework/QMPlatformImpl.h"
#include "framework/QMShare.h"
#include "framework/QMShareDelegate.h"
#include "framework/QMUmeng.h"

#include "engine/platform/Director.h"

#include "host/JavaBridge.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kNativeInterface = "org/quarrymint/QMNativeInterface";
constexpr const char* kWXEntry = "com/pelmarigons/tumblequiz/wxapi/WXEntryActivity";
constexpr const char* kWXEntryKorvu = "com/pelmarigons/tumblequiz/korvu/wxapi/WXEntryActivity";

// Carries the analytics completion through the main-loop queue, whose tasks
// take an untyped pointer; it frees itself once it has run.
class ConfigCompletionTask : public engine::Ref {
public:
    // The target has to stay alive until the queue reaches this task, because run calls through
    // the plain pointer.
    ConfigCompletionTask(engine::Ref* target, engine::SEL_CallFuncO completion)
        : m_target(target), m_completion(completion)
    {
    }
    // The parameter is there only to match the queue's task signature. release comes last because
    // it drops the reference that came with new, after which the task may no longer exist; it must
    // therefore run exactly once.
    void run(void*)
    {
        (m_target->*m_completion)(nullptr);
        release();
    }

private:
    engine::Ref* m_target; // not retained, as the queue does not retain
    engine::SEL_CallFuncO m_completion;
};

QMPlatformDelegate* platformDelegate()
{
    return QMPlatform::shared()->getPlatformDelegate();
}

// A cancelled login goes to the success callback with QMPlatformLoginResultCancel, so a listener
// must check the result code there. The strings are matched exactly; another argument is ignored.
void onPlatformLogin(const std::string& argument)
{
    QMPlatformDelegate* delegate = platformDelegate();
    if (!delegate)
        return;
    if (argument == "success")
        delegate->onPlatformLoginSuccess(QMPlatformLoginResultSuccess);
    else if (argument == "fail")
        delegate->onPlatformLoginFail(QMPlatformLoginResultFail);
    else if (argument == "cancel")
        delegate->onPlatformLoginSuccess(QMPlatformLoginResultCancel);
}

enum class ShareResult { Success, Fail, Cancel };

void reportShare(ShareResult result)
{
    QMShareDelegate* delegate = QMShare::shared()->getshareDelegate();
    if (!delegate)
        return;
    switch (result) {
    case ShareResult::Success: delegate->onCommShareSuccess(); break;
    case ShareResult::Fail: delegate->onCommShareFail(); break;
    case ShareResult::Cancel: delegate->onCommShareCancel(); break;
    }
}

// Adapts a plain function to the bridge's callback type: arguments from Java are ignored and an
// empty value goes back. The function pointer is captured by value, so it stays valid after this
// call returns.
host::JavaBridge::Function noArguments(void (*entry)())
{
    return [entry](const std::vector<host::Value>&) {
        entry();
        return host::Value();
    };
}

} // namespace

std::string Java_org_quarrymint_QMNativeInterface_CallC(const std::string& name, const std::string& argument)
{
    if (name == "QMUmengUpdateConfigSuccess") {
        QMUmeng* umeng = QMUmeng::shared();
        // Both halves are needed, since run calls the completion on the target without checking
        // either.
        if (umeng->getUpdateConfigTarget() && umeng->getUpdateConfigCompletion())
            QMAsync::shared()->RunInMainLoopOnce(
                new ConfigCompletionTask(umeng->getUpdateConfigTarget(), umeng->getUpdateConfigCompletion()),
                qmasync_selector(ConfigCompletionTask::run), nullptr);
    } else if (name == "PlatformLogin") {
        onPlatformLogin(argument);
    } else if (name == "PlatformInited") {
        if (QMPlatformDelegate* delegate = platformDelegate())
            delegate->onPlatformInited();
    } else if (name == "PlatformQuitGame") {
        engine::Director::getInstance()->end();
    } else if (name == "QMShareShareSuccess") {
        QMShare::shared()->onShareSuccess();
    } else if (name == "QMAlert") {
        // Compared exactly, so "ok" or an empty argument counts as the other button.
        QMAlertAnswer(argument == "Ok");
    }
    return std::string();
}

void Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareSuccess() { reportShare(ShareResult::Success); }
void Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareFail() { reportShare(ShareResult::Fail); }
void Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareCancel() { reportShare(ShareResult::Cancel); }
// Java ties a native method's name to its package, so the second package needs its own three
// entries although the outcome is the same.
void Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareSuccess()
{
    reportShare(ShareResult::Success);
}
void Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareFail() { reportShare(ShareResult::Fail); }
void Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareCancel()
{
    reportShare(ShareResult::Cancel);
}

void QMRegisterNatives()
{
    host::JavaBridge& bridge = host::JavaBridge::shared();
    // Missing arguments become empty strings. Without a name no branch of CallC matches, so such a
    // call does nothing and answers "".
    bridge.registerNative(kNativeInterface, "CallC", [](const std::vector<host::Value>& args) {
        std::string name = args.size() > 0 ? args[0].toString() : std::string();
        std::string argument = args.size() > 1 ? args[1].toString() : std::string();
        return host::Value(Java_org_quarrymint_QMNativeInterface_CallC(name, argument));
    });
    // Method name and function are paired by hand in these calls; a mismatch would still compile
    // and report the wrong share result.
    bridge.registerNative(kWXEntry, "onCommShareSuccess",
                          noArguments(&Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareSuccess));
    bridge.registerNative(kWXEntry, "onCommShareFail",
                          noArguments(&Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareFail));
    bridge.registerNative(kWXEntry, "onCommShareCancel",
                          noArguments(&Java_com_pelmarigons_tumblequiz_wxapi_WXEntryActivity_onCommShareCancel));
    bridge.registerNative(
        kWXEntryKorvu, "onCommShareSuccess",
        noArguments(&Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareSuccess));
    bridge.registerNative(kWXEntryKorvu, "onCommShareFail",
                          noArguments(&Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareFail));
    bridge.registerNative(
        kWXEntryKorvu, "onCommShareCancel",
        noArguments(&Java_com_pelmarigons_tumblequiz_korvu_wxapi_WXEntryActivity_onCommShareCancel));
}
