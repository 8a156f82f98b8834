#include "round/detail/VideoDetailShare.h"

#include "round/detail/UploadProgressLayer.h"
#include "round/detail/UploadProgressLayerDelegate.h"
#include "round/detail/VideoDetailLayer.h"
#include "framework/QMFunctions.h"
#include "framework/QMShare.h"

#include "engine/base/Ref.h"

namespace {

// WeChat chat, the picker's first scene.
constexpr int kWeChatChat = 2;
constexpr int kWeChatMoments = 3;
constexpr int kProgressZ = 30;

// The stand-in progress popup's close button cancels the screen's upload;
// the popup is the screen's child, so the screen outlives its taps.
class CancelForwarder : public UploadProgressLayerDelegate {
public:
    VideoDetailLayer* screen = nullptr;
    void uploadProgressLayerCancel() override
    {
        if (screen)
            screen->progressLayerCancel();
    }
    void uploadProgressLayerFinished() override {}
    void uploadProgressLayerFailed() override {}
};

CancelForwarder g_forwarder;

VideoDetailShare makeStandIns()
{
    VideoDetailShare share;
    // Until the channel picker is linked in, the first scene is chosen.
    share.openChannelPicker = [](VideoDetailLayer* screen, engine::Point) -> engine::Node* {
        screen->onShareChannelSelect(kWeChatChat);
        return nullptr;
    };
    share.openProgress = [](VideoDetailLayer* screen) -> engine::Node* {
        UploadProgressLayer* popup = UploadProgressLayer::createWithText("");
        if (!popup)
            return nullptr;
        popup->setEnableMaskTouch(false);
        g_forwarder.screen = screen;
        popup->setDelegate(&g_forwarder);
        popup->setProgress(0);
        screen->addChild(popup, kProgressZ);
        return popup;
    };
    share.setProgress = [](engine::Node* popup, int percent) {
        if (auto* progress = dynamic_cast<UploadProgressLayer*>(popup))
            progress->setProgress(percent);
    };
    share.closeProgress = [](engine::Node* popup, std::function<void()> then) {
        g_forwarder.screen = nullptr;
        popup->removeFromParentAndCleanup(true);
        if (then)
            then();
    };
    share.hideProgress = [](engine::Node* popup) {
        g_forwarder.screen = nullptr;
        popup->removeFromParentAndCleanup(true);
    };
    share.shareVideo = [](int channel, const std::string& url, const std::string& thumbnail, int correct) {
        const std::string score = QMStringFromFormat("我在翻翻猜猜中猜对了%d个词，小伙伴都太会演了", correct);
        if (channel == kWeChatMoments)
            QMShare::shared()->shareURL(1, url.c_str(), thumbnail.c_str(), "嘿，发给你一段视频，快看这都是谁在用生命表演！",
                                        score.c_str());
        else if (channel == kWeChatChat)
            QMShare::shared()->shareURL(0, url.c_str(), thumbnail.c_str(), score.c_str(), score.c_str());
    };
    return share;
}

} // namespace

VideoDetailShare& VideoDetailShare::shared()
{
    static VideoDetailShare share = makeStandIns();
    return share;
}
