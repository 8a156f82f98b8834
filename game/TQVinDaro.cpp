/*
 * Passes the game's questions, shares and jumps to the partner app's Java class, and turns a
 * failed check into an alert. A check that fails returns false without the player's answer, which
 * comes to onDownloadAlert or onAuthAlert instead. These open the download page or start the
 * authorisation, but nothing here repeats the action that was being checked, so the caller has to
 * try again.
 */
#include "game/TQVinDaro.h"

#include "game/TQJava.h"

#include "framework/QMFunctions.h"

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

namespace {

constexpr const char* kClass = "Vindaro";
// Four strings, then an int, returning void. JNI finds a method by its exact signature, so this
// must agree with the order and types of the argument lists in shareLink and shareImage.
constexpr const char* kShareSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";
constexpr const char* kStringSignature = "(Ljava/lang/String;)V";

TQVinDaro* g_vinDaro = nullptr;

} // namespace

TQVinDaro* TQVinDaro::shared()
{
    if (!g_vinDaro) {
        g_vinDaro = new TQVinDaro();
        (void)g_vinDaro->init(); // always succeeds: nothing in it can fail
    }
    return g_vinDaro;
}

void TQVinDaro::destroyInstance()
{
    if (g_vinDaro)
        g_vinDaro->release();
    g_vinDaro = nullptr;
}

bool TQVinDaro::init()
{
    m_delegate = nullptr;
    return true;
}

void TQVinDaro::registerApp(const std::string&, const std::string&) {}

bool TQVinDaro::isVDAppInstalled() { return TQJava::callBool(kClass, "isAppInstalled"); }

bool TQVinDaro::isVDAppSupportOpenApi() { return TQJava::callBool(kClass, "isSupportedOpenApi"); }

bool TQVinDaro::hasAuth() { return TQJava::callBool(kClass, "hasAuth"); }

void TQVinDaro::auth() { TQJava::callVoid(kClass, "auth", "()V"); }

bool TQVinDaro::checkVDApp()
{
    // The second question is asked only when the app is installed; both failures lead to the same
    // alert.
    if (isVDAppInstalled() && isVDAppSupportOpenApi())
        return true;
    QMAlert("未找到友聚", "您的设备还未安装\"友聚\"，或\"友聚\"版本过低，是否现在前往下载最新版本？", "确定", "取消", this,
            qmalert_selector(TQVinDaro::onDownloadAlert));
    return false;
}

bool TQVinDaro::checkAuth()
{
    if (hasAuth())
        return true;
    QMAlert("未授权", "此操作需要将本游戏授权到\"友聚\"，是否现在去授权？", "确定", "取消", this,
            qmalert_selector(TQVinDaro::onAuthAlert));
    return false;
}

// The app check comes first and stops the chain, so at most one of the two alerts is raised per
// call.
bool TQVinDaro::checkVDAppAndAuth() { return checkVDApp() && checkAuth(); }

void TQVinDaro::shareLink(const std::string& title, const std::string& text, const std::string& linkUrl,
                          const std::string& thumbPath, int method)
{
    TQJava::callVoid(kClass, "shareLink", kShareSignature, {title, text, linkUrl, thumbPath, method});
}

void TQVinDaro::shareImage(const std::string& title, const std::string& text, const std::string& linkUrl,
                           const std::string& imagePath, int method)
{
    TQJava::callVoid(kClass, "shareImage", kShareSignature, {title, text, linkUrl, imagePath, method});
}

void TQVinDaro::jumpToEvent(const std::string& eventId) { TQJava::callVoid(kClass, "jumpToEvent", kStringSignature, {eventId}); }

void TQVinDaro::jumpToPub(const std::string& accountId) { TQJava::callVoid(kClass, "jumpToPub", kStringSignature, {accountId}); }

std::string TQVinDaro::downloadUrl()
{
    const engine::Settings& settings = engine::Settings::shared();
    if (settings.has("partnerDownloadUrl"))
        return settings.getString("partnerDownloadUrl");
    // Without a full address the page is built from the host: "H" gives "H/vindaro/download.html".
    // The slash is added here, and an empty host gives an empty result.
    std::string host = settings.getString("downloadPageHost");
    return host.empty() ? std::string() : host + "/vindaro/download.html";
}

void TQVinDaro::onDownloadAlert(bool ok)
{
    if (!ok)
        return;
    std::string url = downloadUrl();
    if (url.empty()) {
        engine::log("TQVinDaro: no download page is set");
        return;
    }
    QMOpenUrl(url.c_str(), false);
}

void TQVinDaro::onAuthAlert(bool ok)
{
    if (ok)
        auth();
}
