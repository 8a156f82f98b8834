/*
 * Hands a picture or a video link to the SDK wrapper of the chosen channel, with text built for
 * that channel. shareImage receives its channel as an argument, while shareVideo and checkShareApp
 * work from m_channel, so the channel has to be set before shareVideo is called. Both first stop
 * if checkShareApp refuses. shareVideo also needs a thumbnail with a play mark, which it renders
 * to a file, and shares nothing if that fails.
 */
#include "round/result/ShareManager.h"

#include "game/PlayRound.h"
#include "game/TQVinDaro.h"
#include "game/TQWeibo.h"

#include "framework/QMFunctions.h"
#include "framework/QMShare.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr const char* kShowTitle = "快看这都是谁在用生命表演！";
}

ShareManager* ShareManager::create()
{
    auto* manager = new ShareManager();
    if (!manager->init()) {
        delete manager;
        return nullptr;
    }
    manager->autorelease();
    return manager;
}

std::string ShareManager::downloadPageUrl()
{
    return Settings::shared().getString("downloadPageHost") + "/download.html";
}

bool ShareManager::checkShareApp()
{
    switch (m_channel) {
    case ShareTagVinDaro:
        return TQVinDaro::shared()->checkVDAppAndAuth();
    case ShareTagWechatChat:
    case ShareTagWechatMoments:
        return QMShare::shared()->checkWxInstall();
    case ShareTagWeibo:
        return TQWeibo::shared()->isWBAppInstallAndShow();
    default:
        // A channel without an app check passes here; the switches in the share methods then do
        // nothing for it.
        return true;
    }
}

void ShareManager::shareImage(ShareTag channel, const std::string& path)
{
    // Comes before checkShareApp, which looks at the current channel and not at this method's
    // argument.
    setCurShareChannel(channel);
    if (!checkShareApp())
        return;
    PlayRound* round = PlayRound::shared();
    std::string comment = round->getPrivityDescription(static_cast<unsigned>(round->getPrivity()));
    std::string download = downloadPageUrl();
    switch (channel) {
    case ShareTagVinDaro:
        if (TQVinDaro::shared()->checkVDAppAndAuth()) {
            // The description goes in as an argument and not as part of the format, so a percent
            // sign in it is plain text.
            std::string text = QMStringFromFormat("%s 现在就和小伙伴一起“翻翻猜猜”  ", comment.c_str()) + download;
            TQVinDaro::shared()->shareImage(kShowTitle, text, download, path, VinDaroShareMethodTimeline);
        }
        return;
    case ShareTagWeibo:
        if (TQWeibo::shared()->checkWeiboApp()) {
            std::string text = QMStringFromFormat("%s 现在就和小伙伴一起#翻翻猜猜#  ", comment.c_str()) + download;
            TQWeibo::shared()->shareImage(text, "", path, path);
        }
        return;
    case ShareTagWechatChat:
        QMShare::shared()->shareImage(0, path.c_str(), path.c_str());
        return;
    case ShareTagWechatMoments:
        QMShare::shared()->shareImage(1, path.c_str(), path.c_str());
        return;
    default:
        return;
    }
}

// Cuts a video address right after "&title=", dropping the title's value and whatever follows it:
// "p?vid=7&title=abc&x=1" becomes "p?vid=7&title=". An address without "vid=" or without "&title="
// comes back unchanged.
std::string ShareManager::weiboShareUrl(const std::string& url)
{
    const std::string title = "&title=";
    if (url.find("vid=") == std::string::npos || url.find("&title") == std::string::npos)
        return url;
    std::size_t at = url.find(title);
    if (at == std::string::npos)
        return url;
    return url.substr(0, at + title.size());
}

void ShareManager::shareVideo(const std::string& url, const std::string& thumbnailPath, int correctCount)
{
    if (!checkShareApp())
        return;
    // Made after the app check, so no file is written when the channel cannot be used.
    std::string thumbnail = videoImageWithPlayButton(thumbnailPath);
    if (thumbnail.empty())
        return;
    std::string score = QMStringFromFormat("我在翻翻猜猜中猜对了%d个词，小伙伴都太会演了", correctCount);
    switch (m_channel) {
    case ShareTagWechatMoments:
        // The first argument separates the two WeChat targets: 1 for moments, 0 for a chat, as in
        // shareImage.
        QMShare::shared()->shareURL(1, url.c_str(), thumbnail.c_str(), "嘿，发给你一段视频，快看这都是谁在用生命表演！",
                                    score.c_str());
        return;
    case ShareTagWechatChat:
        QMShare::shared()->shareURL(0, url.c_str(), thumbnail.c_str(), score.c_str(), score.c_str());
        return;
    case ShareTagVinDaro:
        if (TQVinDaro::shared()->checkVDAppAndAuth())
            TQVinDaro::shared()->shareLink(kShowTitle, score, url, thumbnail, VinDaroShareMethodTimeline);
        return;
    case ShareTagWeibo:
        if (TQWeibo::shared()->checkWeiboApp())
            TQWeibo::shared()->shareLink(std::string("#翻翻猜猜# ") + kShowTitle, "", weiboShareUrl(url), thumbnail);
        return;
    default:
        return;
    }
}

// Draws the thumbnail with the play mark over its middle and returns the path of the saved
// picture, or an empty string if loading, rendering or saving fails. A missing mark is tolerated,
// and the thumbnail is then saved plain. The file name is fixed, so a path from an earlier call
// names the same file.
std::string ShareManager::videoImageWithPlayButton(const std::string& thumbnailPath)
{
    Sprite* thumbnail = Sprite::create(thumbnailPath);
    if (!thumbnail)
        return {};
    Size size = thumbnail->getContentSize();
    if (Sprite* mark = Sprite::create("res/image/com_play.png")) {
        mark->setPosition(Point(size.width / 2, size.height / 2));
        // Scales the mark with the thumbnail: at a width of 352 it keeps its own size, at 176 it
        // is halved.
        mark->setScale(size.width / 352);
        thumbnail->addChild(mark);
    }
    // Puts the thumbnail's lower left corner on the target's origin; with a centred anchor only
    // its upper right quarter would be drawn.
    thumbnail->setAnchorPoint(Point(0, 0));
    int width = static_cast<int>(size.width);
    int height = static_cast<int>(size.height);
    // Checked after the cast, because a size below one pixel, such as 0.6, truncates to 0.
    if (width <= 0 || height <= 0)
        return {};
    RenderTextureNode* target = RenderTextureNode::create(width, height);
    if (!target)
        return {};
    target->renderNodes({thumbnail}, Color4F(0, 0, 0, 0));
    std::string path = FileUtils::getInstance()->getWritablePath() + "privity.png";
    if (!target->saveToFile(path, false))
        return {};
    return path;
}
