/*
 * Supplies the default actions by which the detail screen opens, updates and closes its share
 * popups and hands a link to the ShareManager. They sit as function objects in one shared table,
 * which the screen tests for empty entries and calls, so an action can be replaced without
 * touching the screen. Popups pass through as plain nodes and are cast back here.
 */
#include "round/detail/VideoDetailShare.h"

#include "round/detail/VideoDetailLayer.h"
#include "round/result/ProgressLayer.h"
#include "round/result/SelectChannelLayer.h"
#include "round/result/ShareManager.h"

namespace {

constexpr int kPickerZ = 20;
// Above the picker's 20, so progress covers it if both are present.
constexpr int kProgressZ = 30;

VideoDetailShare makeDefaults()
{
    VideoDetailShare share;
    share.openChannelPicker = [](VideoDetailLayer* screen, engine::Point at) -> engine::Node* {
        SelectChannelLayer* picker = SelectChannelLayer::create(true);
        if (!picker)
            return nullptr;
        picker->setDelegare(screen);
        picker->setChannelBgPos(at);
        screen->addChild(picker, kPickerZ);
        return picker;
    };
    share.openProgress = [](VideoDetailLayer* screen) -> engine::Node* {
        ProgressLayer* popup = ProgressLayer::create();
        if (!popup)
            return nullptr;
        popup->setPercentage(0);
        popup->setDelegate(screen);
        screen->addChild(popup, kProgressZ);
        return popup;
    };
    share.setProgress = [](engine::Node* popup, int percent) {
        if (auto* progress = dynamic_cast<ProgressLayer*>(popup))
            progress->setPercentage(percent);
    };
    share.closeProgress = [](engine::Node* popup, std::function<void()> then) {
        auto* progress = dynamic_cast<ProgressLayer*>(popup);
        // A node of another type has no closing animation, so it is removed and then runs at once.
        if (!progress) {
            popup->removeFromParentAndCleanup(true);
            if (then)
                then();
            return;
        }
        // Keeps the popup alive through its animation, until the callback removes it.
        engine::RefPtr<ProgressLayer> keep(progress);
        // From here on the closing popup can no longer report a cancel to the screen.
        progress->setDelegate(nullptr);
        progress->showOut([keep, then] {
            keep->removeFromParentAndCleanup(true);
            if (then)
                then();
        });
    };
    share.hideProgress = [](engine::Node* popup) {
        if (auto* progress = dynamic_cast<ProgressLayer*>(popup))
            progress->setDelegate(nullptr);
        popup->removeFromParentAndCleanup(true);
    };
    share.shareVideo = [](ShareTag channel, const std::string& url, const std::string& thumbnail, int correct) {
        ShareManager* manager = ShareManager::create();
        manager->setCurShareChannel(channel);
        manager->shareVideo(url, thumbnail, correct);
    };
    return share;
}

} // namespace

VideoDetailShare& VideoDetailShare::shared()
{
    // Built on the first call and returned by reference: replacing an entry affects every later
    // user.
    static VideoDetailShare share = makeDefaults();
    return share;
}
