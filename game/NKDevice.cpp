/*
 * Passes device requests to the Java side by class and method name. Where text is sent, the JNI
 * signature has to list one String for each argument in the braces.
 */
#include "game/NKDevice.h"

#include "game/TQJava.h"

namespace {
constexpr const char* kDevice = "NKDeviceAndroid";
} // namespace

void NKShowWebView(const std::string& url)
{
    TQJava::callVoid(kDevice, "NKShowWebView", "(Ljava/lang/String;)V", {url});
}

void NKFavorableComment(const std::string& url) { NKShowWebView(url); }

// The Java method returns an int, so level 30 arrives as 30.0f.
float getOSVersion() { return static_cast<float>(TQJava::callInt("Tools", "getOSVersion")); }

float NKDeviceFreeSpace() { return TQJava::callFloat(kDevice, "NKDeviceFreeSpace"); }

float NKSDCardFreeSpace() { return TQJava::callFloat(kDevice, "NKSDCardFreeSpace"); }

void NKSendEmail(const std::string& address, const std::string& text)
{
    TQJava::callVoid(kDevice, "NKSendEmail", "(Ljava/lang/String;Ljava/lang/String;)V", {"mailto:" + address, text});
}
