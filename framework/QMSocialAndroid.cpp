/*
 * Turns each request into a static Java call whose first argument is getType(), so a subclass only
 * has to supply its type number. The signatures are JNI descriptors and must match the argument
 * lists: "(I)Z" takes one int and returns a boolean.
 */
#include "framework/QMSocialAndroid.h"

#include "host/JavaBridge.h"

namespace {

host::CallResult callManager(const char* method, const char* signature, const std::vector<host::Value>& args)
{
    return host::JavaBridge::shared().callStatic(QMSocialAndroid::kManagerClass, method, signature, args);
}

} // namespace

void QMSocialAndroid::initWithAppId(const char* appId)
{
    callManager("initWithAppId", "(ILjava/lang/String;)V", {getType(), appId ? appId : ""});
}

bool QMSocialAndroid::isLogin()
{
    host::CallResult result = callManager("isLogin", "(I)Z", {getType()});
    // A call that did not go through counts as not logged in.
    return result.called() && result.value.toBool();
}

void QMSocialAndroid::login() { callManager("login", "(I)V", {getType()}); }

void QMSocialAndroid::queryUserInfo() { callManager("queryUserInfo", "(I)V", {getType()}); }

void QMSocialAndroid::invite() { callManager("invite", "(I)V", {getType()}); }
