/*
 * Passes share requests to Java as a method name with one joined string of fields, and keeps at
 * most one completion waiting for the answer. A share call stores its completion before it calls
 * Java, so an answer that comes during that call already finds the new one. onShareSuccess takes
 * the completion out, runs it and then tells m_delegate. The install check is a separate path:
 * when it fails, an alert is shown whose answer goes to callDownWx.
 */
#include "framework/QMShare.h"

#include "framework/QMFunctions.h"
#include "framework/QMMiscDelegate.h"
#include "framework/QMNative.h"

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

#include <string>

namespace {

QMShare* g_share = nullptr;

// A std::string must not be built from a null pointer, so an absent text is passed on as an empty
// one.
const char* orEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

QMShare* QMShare::shared()
{
    if (!g_share) {
        g_share = new QMShare();
        (void)g_share->init(); // always succeeds: nothing in it can fail
    }
    return g_share;
}

// Creates nothing, unlike shared, so a listener being destroyed can look for the bridge without
// bringing one to life.
QMShare* QMShare::peek()
{
    return g_share;
}

QMShare::~QMShare()
{
    // After this, shared makes a new object instead of returning a pointer to the destroyed one.
    if (g_share == this)
        g_share = nullptr;
}

bool QMShare::init()
{
    storeCompletion(nullptr, nullptr);
    m_delegate = nullptr;
    m_shareDelegate = nullptr;
    return true;
}

void QMShare::registerApp(int number, const char* appId)
{
    QMCallJavaSimple("QMShareRegisterApp", QMJoinFields({std::to_string(number), orEmpty(appId)}));
}

bool QMShare::isWXAppInstalled()
{
    // Java answers in text: exactly "1" means installed, and anything else, an empty answer
    // included, counts as not installed.
    return QMCallJavaSimple("isWXAppInstalled", "") == "1";
}

bool QMShare::checkWxInstall()
{
    bool installed = isWXAppInstalled();
    if (!installed)
        QMAlert("未找到微信", "您的设备还未安装\"微信\"，或\"微信\"版本过低，是否现在前往下载最新版本？", "确定", "取消",
                this, qmalert_selector(QMShare::callDownWx));
    // This is the state found before the alert; the user's answer arrives separately in
    // callDownWx.
    return installed;
}

void QMShare::callDownWx(bool ok)
{
    if (!ok)
        return;
    std::string url = engine::Settings::shared().getString("wechatDownloadUrl");
    if (url.empty()) {
        engine::log("QMShare: no WeChat download page is set");
        return;
    }
    QMOpenUrl(url.c_str(), false);
}

void QMShare::storeCompletion(engine::Ref* target, engine::SEL_CallFunc completion)
{
    m_completionTarget = target;
    // A member callback needs an object to run on, so without a target it is dropped as well.
    m_completion = target ? completion : nullptr;
}

void QMShare::shareImage(int scene, const char* text1, const char* text2, engine::Ref* target,
                         engine::SEL_CallFunc completion)
{
    storeCompletion(target, completion);
    QMCallJavaSimple("QMShareShareImage", QMJoinFields({std::to_string(scene), orEmpty(text1), orEmpty(text2)}));
}

void QMShare::shareVideo(int scene, const char* text1, const char* text2, const char* text3, const char* text4,
                         engine::Ref* target, engine::SEL_CallFunc completion)
{
    storeCompletion(target, completion);
    QMCallJavaSimple("QMShareShareVideo", QMJoinFields({std::to_string(scene), orEmpty(text1), orEmpty(text2),
                                                        orEmpty(text3), orEmpty(text4)}));
}

void QMShare::shareURL(int scene, const char* text1, const char* text2, const char* text3, const char* text4,
                       engine::Ref* target, engine::SEL_CallFunc completion)
{
    storeCompletion(target, completion);
    QMCallJavaSimple("QMShareShareURL", QMJoinFields({std::to_string(scene), orEmpty(text1), orEmpty(text2),
                                                      orEmpty(text3), orEmpty(text4)}));
}

void QMShare::onShareSuccess()
{
    // One answer per request: taken out before the call, so a completion that
    // shares again stores its own.
    engine::RefPtr<engine::Ref> target = std::move(m_completionTarget);
    engine::SEL_CallFunc completion = m_completion;
    m_completion = nullptr;
    // The local reference keeps the target alive through its own callback, even if the callback
    // gives up the last other reference.
    if (target && completion)
        (target.get()->*completion)();
    // Read after the completion has run, so a listener set or cleared by the completion already
    // counts here.
    if (m_delegate)
        m_delegate->onShareSuccess();
}
