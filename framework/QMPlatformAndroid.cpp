/*
 * Each platform operation becomes a named Java call carrying one text argument, and a text reply
 * is converted to the C++ type the caller expects. App registration and the version check also
 * notify the delegate directly after their call, if one is set.
 */
#include "framework/QMPlatformAndroid.h"

#include "framework/QMNative.h"

#include <cstdlib>
#include <cstring>

namespace {
// Lets callers pass null: the text helpers then get an empty field instead.
const char* orEmpty(const char* text)
{
    return text ? text : "";
}
} // namespace

bool QMPlatformAndroid::init()
{
    m_isVersionChecked = false;
    m_platformName = "Android";
    return true;
}

char* QMPlatformAndroid::getUserID()
{
    // The reply string dies with this statement, so it is duplicated; an empty reply gives an
    // empty heap string, not null.
    return strdup(QMCallJavaSimple("PlatformGetUserID", "").c_str());
}

void QMPlatformAndroid::setAppIdAndKey(const char* appId, const char* appKey)
{
    QMCallJavaSimple("PlatformSetAppIdAndKey", QMJoinFields({orEmpty(appId), orEmpty(appKey)}));
    // Reported whatever the Java side did with them.
    if (m_platformDelegate)
        m_platformDelegate->onPlatformInited();
}

void QMPlatformAndroid::login(bool /*flag*/)
{
    QMCallJavaSimple("PlatformLogin", "");
}

int QMPlatformAndroid::getLoginState()
{
    // An empty or non-numeric reply counts as 0.
    return std::atoi(QMCallJavaSimple("PlatformGetLoginState", "").c_str());
}

void QMPlatformAndroid::feedback(const char* text)
{
    QMCallJavaSimple("PlatformFeedback", QMSafeField(orEmpty(text)));
}

void QMPlatformAndroid::enterAppBBS()
{
    QMCallJavaSimple("PlatformEnterAppBBS", "");
}

void QMPlatformAndroid::quitGame()
{
    QMCallJavaSimple("PlatformQuitGame", "");
}

void QMPlatformAndroid::setIsDebugMode(bool debug)
{
    QMCallJavaSimple("PlatformSetIsDebugMode", debug ? "true" : "false");
}

void QMPlatformAndroid::setLoginStateToTrue()
{
    QMCallJavaSimple("PlatformSetLoginStateToTrue", "");
}

void QMPlatformAndroid::accountManagement()
{
    QMCallJavaSimple("PlatformAccountManagement", "");
}

void QMPlatformAndroid::updateVersion()
{
    QMCallJavaSimple("PlatformUpdateVersion", "");
    // Set before the delegate runs, so a listener that asks already sees the check as done.
    m_isVersionChecked = true;
    if (m_platformDelegate)
        m_platformDelegate->onPlatformUpdateVersion(QMPlatformVersionUpdateResultNone);
}

const char* QMPlatformAndroid::getUserNickName()
{
    // A literal: unlike the user ID, it must not be freed.
    return "暂时没有名字";
}
