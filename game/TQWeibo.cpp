/*
 * Connects the game to the microblog app through Java calls, with one shared instance created on
 * first use. When the app check fails, isWBAppInstallAndShow raises an alert and returns false;
 * the player's answer comes to onDownloadAlert, which opens the download page.
 */
#include "game/TQWeibo.h"

#include "game/TQJava.h"

#include "framework/QMFunctions.h"

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

namespace {

constexpr const char* kClass = "TQWeibo";
// Four strings and no method number, unlike the partner app's share calls; both share methods must
// pass exactly these.
constexpr const char* kShareSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

TQWeibo* g_weibo = nullptr;

} // namespace

TQWeibo* TQWeibo::shared()
{
    if (!g_weibo) {
        g_weibo = new TQWeibo();
        (void)g_weibo->init(); // always succeeds: nothing in it can fail
    }
    return g_weibo;
}

void TQWeibo::destroyInstance()
{
    if (g_weibo)
        g_weibo->release();
    g_weibo = nullptr;
}

bool TQWeibo::init()
{
    // Running init again would drop a listener set in the meantime.
    m_delegate = nullptr;
    return true;
}

void TQWeibo::registerApp(const std::string&, const std::string&) {}

bool TQWeibo::checkWeiboApp() { return TQJava::callBool(kClass, "checkWeiboApp"); }

bool TQWeibo::isWBAppInstallAndShow()
{
    if (checkWeiboApp())
        return true;
    QMAlert("未找到微博", "您的设备还未安装\"新浪微博\"，或\"新浪微博\"版本过低，是否现在前往下载最新版本？", "确定",
            "取消", this, qmalert_selector(TQWeibo::onDownloadAlert));
    return false;
}

void TQWeibo::shareImage(const std::string& title, const std::string& text, const std::string& linkUrl,
                         const std::string& imagePath)
{
    TQJava::callVoid(kClass, "shareImage", kShareSignature, {title, text, linkUrl, imagePath});
}

void TQWeibo::shareLink(const std::string& title, const std::string& text, const std::string& linkUrl,
                        const std::string& thumbPath)
{
    TQJava::callVoid(kClass, "shareLink", kShareSignature, {title, text, linkUrl, thumbPath});
}

std::string TQWeibo::downloadUrl()
{
    const engine::Settings& settings = engine::Settings::shared();
    if (settings.has("weiboDownloadUrl"))
        return settings.getString("weiboDownloadUrl");
    // The host is only the second choice: "H" becomes "H/weibo/download.html", while an empty host
    // yields an empty string.
    std::string host = settings.getString("downloadPageHost");
    return host.empty() ? std::string() : host + "/weibo/download.html";
}

void TQWeibo::onDownloadAlert(bool ok)
{
    if (!ok)
        return;
    std::string url = downloadUrl();
    // Without an address there is no page to open, so the tap ends in a log line.
    if (url.empty()) {
        engine::log("TQWeibo: no download page is set");
        return;
    }
    QMOpenUrl(url.c_str(), false);
}
