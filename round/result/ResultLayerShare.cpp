// The result screen's sharing: the channel picker, the share picture, the
// daily share reward, the message on return to the foreground, the pill
// display and the video upload road.
#include "round/result/ResultLayer.h"

#include "round/result/ImageShareLayer.h"
#include "round/result/ProgressLayer.h"
#include "round/result/SelectChannelLayer.h"
#include "round/result/ShareManager.h"
#include "round/result/ShareQrCodeLayer.h"

#include "ui/CallLambda.h"
#include "ui/PopupWindow.h"
#include "ui/UiRollNum.h"

#include "video/VideoManager.h"

#include "game/Analyse.h"
#include "game/MissionManager.h"
#include "game/PlayRound.h"
#include "game/ShareMission.h"
#include "game/Player.h"
#include "game/TQVinDaro.h"
#include "game/TQWeibo.h"

#include "framework/QMFunctions.h"
#include "framework/QMMessage.h"
#include "framework/QMMessageManager.h"
#include "framework/QMShare.h"
#include "framework/QMSound.h"
#include "framework/QMVideoAdDM.h"
#include "framework/QMVideoAdYoumi.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {
constexpr const char* kClickEffect = "res/sound/Main Buttons Click.m4a";
constexpr const char* kFailureEffect = "res/sound/Operation Failure.m4a";
constexpr const char* kMusic = "res/sound/bg/Channels Bg.m4a";
// The senders post under these same numbers on the shared bus, so a change here has to be made on
// their side too.
constexpr int kMessageUploadFinish = 0;
constexpr int kMessageUploadProgress = 1;
constexpr int kMessageUploadFail = 2;
constexpr int kMessageEnterForeground = 1024;
// Lies in the panel's own space, because createPillNum adds the number to m_background.
const Point kPillNumberAt(428, 550);

// Supplies the channel text for the analytics events. A tag without a case, such as ShareTagNone,
// gives an empty string and not null, so building a std::string from the result is always valid.
const char* channelName(ShareTag channel)
{
    switch (channel) {
    case ShareTagVinDaro:
        return "友聚动态";
    case ShareTagWechatChat:
        return "微信会话";
    case ShareTagWechatMoments:
        return "微信朋友圈";
    case ShareTagWeibo:
        return "微博";
    default:
        return "";
    }
}

// Works like channelName for the content; the initial content value 0 also ends in the empty
// string.
const char* contentName(int content)
{
    switch (content) {
    case ResultLayer::ShareContentVideo:
        return "视频";
    case ResultLayer::ShareContentPicture:
        return "默契度";
    default:
        return "";
    }
}

// A first-time flag tested and set in one go.
bool firstTime(const char* key)
{
    UserDefault* defaults = UserDefault::getInstance();
    if (defaults->getBoolForKey(key, false))
        return false;
    // The flag is written and flushed before the caller logs its event, so a crash in between can
    // lose the event but not count it twice.
    defaults->setBoolForKey(key, true);
    defaults->flush();
    return true;
}
} // namespace

std::string ResultLayer::sharePicturePath() { return FileUtils::getInstance()->getWritablePath() + "SharePicture.png"; }

// Puts the sharing state back to its start and takes over the two partner services. QMShare's
// delegate is not taken until onShare.
void ResultLayer::initSharing()
{
    setCurShareUrl(nullptr);
    TQVinDaro::shared()->setDelegate(this);
    TQWeibo::shared()->setDelegate(this);
    m_shareSuccessTarget = nullptr;
    m_shareSuccessSelector = nullptr;
    m_resultPending = m_rewardGiven = m_shareFailed = false;
}

void ResultLayer::enterSharing()
{
    // Each registration is matched in exitSharing by the same number, object and selector. A
    // message added here needs its counterpart there, or the bus keeps a pointer to a layer that
    // has left.
    QMMessageManager* bus = QMMessageManager::shared();
    bus->registerObserver(kMessageUploadFinish, this, qmmessage_selector(ResultLayer::onUploadFinish));
    bus->registerObserver(kMessageUploadProgress, this, qmmessage_selector(ResultLayer::onUploadProgress));
    bus->registerObserver(kMessageUploadFail, this, qmmessage_selector(ResultLayer::onUploadFail));
    bus->registerObserver(kMessageEnterForeground, this, qmmessage_selector(ResultLayer::onEnterForeground));
}

void ResultLayer::exitSharing()
{
    QMMessageManager* bus = QMMessageManager::shared();
    bus->unregisterObserver(kMessageUploadFinish, this, qmmessage_selector(ResultLayer::onUploadFinish));
    bus->unregisterObserver(kMessageUploadProgress, this, qmmessage_selector(ResultLayer::onUploadProgress));
    bus->unregisterObserver(kMessageUploadFail, this, qmmessage_selector(ResultLayer::onUploadFail));
    bus->unregisterObserver(kMessageEnterForeground, this, qmmessage_selector(ResultLayer::onEnterForeground));
}

// Every service is compared with this first, so a listener that has taken over in the meantime
// keeps its place.
void ResultLayer::clearShareListeners()
{
    // A result arriving after the screen went must not reach it.
    if (TQVinDaro::shared()->getDelegate() == this)
        TQVinDaro::shared()->setDelegate(nullptr);
    if (TQWeibo::shared()->getDelegate() == this)
        TQWeibo::shared()->setDelegate(nullptr);
    // peek may return null, and then there is no share object holding this layer. It has two
    // delegate slots, and each is checked on its own.
    if (QMShare* share = QMShare::peek()) {
        if (share->getshareDelegate() == this)
            share->setshareDelegate(nullptr);
        if (share->getDelegate() == this)
            share->setDelegate(nullptr);
    }
    // Set in onVideoAdCheckAvailable when this ad source is chosen.
    if (QMVideoAdDM::shared()->getDelegate() == this)
        QMVideoAdDM::shared()->setDelegate(nullptr);
}

// Neither argument is read, which lets onShareAskConfirm call this with a null sender.
void ResultLayer::onShare(Ref*, Control::EventType)
{
    if (!m_shareButton)
        return;
    // The tip on the button has done its work once the player presses share.
    if (m_shareButton->getChildByTag(kShareTipTag))
        m_shareButton->removeChildByTag(kShareTipTag, true);
    Analyse* analyse = Analyse::shared();
    analyse->clickShare();
    if (firstTime("hasShared"))
        analyse->firstClickShare();
    if (Player::shared()->isFirstTimeLaunch())
        analyse->newbieClickShare();
    QMSound::shared()->playEffect(kClickEffect);

    // Taken again on every press, since another object may have become the delegate after
    // initSharing.
    TQVinDaro::shared()->setDelegate(this);
    TQWeibo::shared()->setDelegate(this);
    QMShare::shared()->setshareDelegate(this);
    // Has to be set before a channel is chosen, because onShareChannelSelect branches on it.
    setcurrentShareContent(ShareContentPicture);

    SelectChannelLayer* picker = SelectChannelLayer::create(false);
    if (!picker)
        return;
    picker->setDelegare(this);
    picker->setAnchorPoint(Point(0.5f, 0.5f));
    Point p = m_shareButton->convertToWorldSpaceAR(m_shareButton->getPosition());
    // Lifts the picker by the button's height plus 10: a button 60 high puts it 70 above the
    // converted point.
    picker->setPosition(Point(p.x, p.y + m_shareButton->getContentSize().height + 10));
    addChild(picker);
    // addChild gives the picker to the node tree; this is only a plain pointer for removing it
    // later.
    m_channelPicker = picker;
}

void ResultLayer::onShareChannelSelect(ShareTag tag)
{
    if (tag == ShareTagNone)
        return;
    // The pointer is cleared right after the removal, since the tree may have held the last
    // reference to the picker.
    if (m_channelPicker) {
        m_channelPicker->removeFromParentAndCleanup(true);
        m_channelPicker = nullptr;
    }
    setCurShareChannel(tag);
    // The panel is rendered for either content, but only the picture branch depends on whether the
    // file was saved.
    bool saved = screenShot();
    if (m_shareContent == ShareContentPicture && saved) {
        ShareManager::create()->shareImage(tag, sharePicturePath());
        return;
    }
    if (m_shareContent == ShareContentVideo) {
        // On Wi-Fi the question about data cost is skipped by answering it directly: false is the
        // value that starts the upload.
        if (QMIsUsingWifi()) {
            onLowNetSpeedAlertRespond(false);
        } else {
            QMAlert("您现在是2G/3G网络环境", "现在上传视频会耗费一定流量", "暂时不上传", "土豪不怕", this,
                    qmalert_selector(ResultLayer::onLowNetSpeedAlertRespond));
        }
        return;
    }
    // Reached when the picture could not be saved or when no known content is set.
    messageBox("分享失败！", "抱歉");
}

bool ResultLayer::screenShot()
{
    // The target takes the panel's unscaled content size, so the picture covers the panel alone
    // and not the whole screen.
    Size size = m_background->getContentSize();
    RefPtr<RenderTextureNode> target(
        RenderTextureNode::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    // Leaving here is possible without any repair, because nothing on the panel has been changed
    // yet.
    if (!target)
        return false;
    for (LabelTTF* copy : m_shareLabels)
        copy->setVisible(true);
    float scale = m_background->getScale();
    Point anchor = m_background->getAnchorPoint();
    Point position = m_background->getPosition();
    // With its anchor and position at the origin, the panel's lower left corner meets that of the
    // target; otherwise the picture would be shifted or cut off.
    m_background->setAnchorPoint(Point(0, 0));
    m_background->setPosition(Point(0, 0));
    target->renderNodes({m_background}, Color4F(0, 0, 0, 1));
    // The panel is on screen, so the values saved above go back before the method returns.
    m_background->setScale(scale);
    m_background->setAnchorPoint(anchor);
    m_background->setPosition(position);
    for (LabelTTF* copy : m_shareLabels)
        copy->setVisible(false);
    // Saving comes after the restoring, so a failed write still leaves the panel as the player saw
    // it.
    return target->saveToFile(sharePicturePath(), false);
}

void ResultLayer::onCommShareSuccess()
{
    resetLabelColor();
    if (m_shareSuccessTarget) {
        // The callback is copied and its fields cleared before the call, so it runs once and may
        // itself install a new target without losing it.
        Ref* target = m_shareSuccessTarget;
        SEL_CallFunc selector = m_shareSuccessSelector;
        m_shareSuccessTarget = nullptr;
        m_shareSuccessSelector = nullptr;
        if (selector)
            (target->*selector)();
    }
    if (m_shareContent == ShareContentVideo)
        setHasShareVideo(true);

    std::string channel = channelName(m_shareChannel);
    std::string content = contentName(m_shareContent);
    Analyse* analyse = Analyse::shared();
    bool newbie = Player::shared()->isFirstTimeLaunch();
    analyse->finishShareChannel(content, channel);
    // Earlier installations marked this under the start flag: those have
    // logged it already.
    bool loggedBefore = UserDefault::getInstance()->getBoolForKey("hasStartedShareChannel", false);
    // firstTime stands first so that its flag is set even where the older flag suppresses the
    // event; the other order would leave it unset.
    if (firstTime("hasFinishedShareChannel") && !loggedBefore)
        analyse->firstFinishShareChannel(content, channel);
    if (newbie)
        analyse->newbieFinishShareChannel(content, channel);
    analyse->finishShareContent(content);
    if (firstTime("hasFinishedShareContent"))
        analyse->firstFinishShareContent(content);
    if (newbie)
        analyse->newbieFinishShareContent(content);

    // The message waits for onEnterForeground.
    m_resultPending = true;
    MissionManager* missions = MissionManager::getInstance();
    // With stored counts 0, 1 and 2 the share pays 10 pills and raises the count; at 3 it still
    // counts as a success but pays nothing.
    if (missions->getSharedNum() < kDailyRewardedShares) {
        Player::shared()->addPills(kShareRewardPills);
        Player::shared()->save();
        // The player's pills and the share count are kept in separate stores, so each needs its
        // own save.
        missions->addSharedNum(1)->save();
        m_rewardGiven = true;
    } else {
        m_rewardGiven = false;
    }
}

// Shows no message itself: the two flags make onEnterForeground report the failure. onShareFail,
// by contrast, opens its box at once.
void ResultLayer::onCommShareFail()
{
    m_resultPending = true;
    m_shareFailed = true;
    resetLabelColor();
}

void ResultLayer::onShareFail() { messageBox("分享失败，请再次尝试", "分享失败"); }

void ResultLayer::onEnterForeground(QMMessage*)
{
    if (!m_resultPending)
        return;
    // The reward is tested first, as its message already tells the player that the share
    // succeeded. The plain success text is left for a share that neither paid nor failed.
    if (m_rewardGiven)
        messageBox(QMStringFromFormat("分享奖励药丸%d！", kShareRewardPills), "分享成功");
    else if (m_shareFailed)
        messageBox("已经分享失败！", "分享失败");
    else
        messageBox("已经分享成功！", "分享成功");
    // Clearing all three keeps the same result from being announced on the next return and from
    // colouring the next share's message.
    m_resultPending = m_rewardGiven = m_shareFailed = false;
}

void ResultLayer::addQrCodeLayer(Ref*)
{
    if (getChildByTag(kQrCodeLayerTag))
        return;
    ShareQrCodeLayer* popup = ShareQrCodeLayer::create();
    if (!popup)
        return;
    popup->setTag(kQrCodeLayerTag);
    // The popup does not remove itself: its close event comes back here, and removeQrCodeLayer
    // plays the exit and takes it off.
    popup->setEventFunction([this](Ref*, ShareQrCodeLayer::EventType type) {
        if (type == ShareQrCodeLayer::Close)
            removeQrCodeLayer(nullptr);
    });
    addChild(popup);
    // The panel's buttons stay off under the popup until removeQrCodeLayer has finished.
    setButtonsTouchEnable(false);
    popup->showIn([] {});
}

void ResultLayer::removeQrCodeLayer(std::function<void()> completion)
{
    auto* popup = dynamic_cast<ShareQrCodeLayer*>(getChildByTag(kQrCodeLayerTag));
    if (!popup)
        return;
    setButtonsTouchEnable(false);
    // The completion is captured by value because the closing callback can run after this method
    // has returned.
    popup->showOut([this, completion] {
        removeChildByTag(kQrCodeLayerTag, true);
        if (completion)
            completion();
        setButtonsTouchEnable(true);
    });
}

// Needs m_background, which becomes the number's parent. An earlier number is removed first, so
// there is one at a time.
void ResultLayer::createPillNum(int n)
{
    if (m_pillNumber)
        m_pillNumber->removeFromParentAndCleanup(true);
    m_pillNumber = UiRollNum::create();
    m_pillNumber->setAlignment(EAlignmentLeft);
    m_pillNumber->setStyle(0);
    m_pillNumber->setnumPosition(kPillNumberAt);
    // Also refits the bar, provided the bar and the pill picture already exist.
    setPillNum(n);
    // Stays hidden until goPills shows number, bar and picture together.
    m_pillNumber->setVisible(false);
    m_background->addChild(m_pillNumber, 10);
}

void ResultLayer::setPillNum(int n)
{
    if (!m_pillNumber)
        return;
    m_pillNumber->setNumber(n);
    auto* bar = dynamic_cast<Scale9Sprite*>(m_pillBar);
    if (bar && m_pillPicture) {
        Size pill = m_pillPicture->getContentSize();
        // The bar grows with the digits: a pill 40 wide and a number 60 wide give 40 + 60 + 35 =
        // 135, at the pill's height.
        bar->setPreferredSize(Size(pill.width + m_pillNumber->getRollNumWidth() + 35, pill.height));
    }
}

// Shows n as the number and sends one pill from each count label to the pill picture. It changes
// only the display; the callers have already added the pills to the player and saved them.
void ResultLayer::goPills(int n)
{
    if (m_pillNumber)
        m_pillNumber->setVisible(true);
    if (m_pillBar)
        m_pillBar->setVisible(true);
    if (!m_pillPicture)
        return;
    m_pillPicture->setVisible(true);
    setPillNum(n);
    const Node* starts[] = {m_correctLabel, m_faceLabel};
    float delay = 0;
    for (const Node* start : starts) {
        Sprite* pill = Sprite::create("res/image/result_pill.png");
        if (!pill || !start)
            continue;
        pill->setPosition(start->getPosition());
        m_background->addChild(pill);
        // MoveBy needs the difference and not the target: from (100, 200) to a picture at (400,
        // 550) it is (300, 350).
        Point by = m_pillPicture->getPosition() - pill->getPosition();
        // The first pill made starts at once and the next 0.1 s later. A missing label is skipped
        // before the delay grows, so the remaining pill does not wait.
        if (delay > 0)
            pill->runAction(Sequence::create(DelayTime::create(delay), MoveBy::create(0.5f, by), nullptr));
        else
            pill->runAction(MoveBy::create(0.5f, by));
        delay += 0.1f;
    }
}

// Pills are credited and saved before the animation starts, so leaving the screen during the
// flight costs the player nothing.
void ResultLayer::onConsumePointsSuccess(int points)
{
    if (points > 0) {
        Player::shared()->addPills(points);
        Player::shared()->save();
        goPills(points);
    }
    // The music starts again even when no points came in.
    QMSound::shared()->playMusic(kMusic);
}

void ResultLayer::onVideoAdShowSuccess(long, VideoAdType)
{
    // A fixed 5 pills for each report; the reported points and the ad type are not used.
    Player::shared()->addPills(5);
    Player::shared()->save();
    goPills(5);
}

void ResultLayer::onVideoAdCheckAvailable(bool available, VideoAdType)
{
    if (available) {
        QMVideoAdYoumi::shared()->showAd();
    } else if (QMVideoAdDM::shared()->isEnable()) {
        // The delegate is set before the ad is shown so that its result can reach this layer. If
        // neither source can show an ad, nothing happens.
        QMVideoAdDM::shared()->setDelegate(this);
        QMVideoAdDM::shared()->showAd();
    }
}

void ResultLayer::showVideoAd()
{
    contentNodeShowIn([] {});
}

// --- the video upload road (nothing sets the video content) ---

void ResultLayer::onLowNetSpeedAlertRespond(bool ok)
{
    if (ok)
        return;
    uploadVideo();
    showInUploadProgress("视频上传中...");
}

void ResultLayer::uploadVideo()
{
    // A running upload is left alone, and its cancelled flag is not touched here either.
    if (m_uploadRunning)
        return;
    VideoManager::shared()->upload(VideoManager::videoPath(), false, PlayRound::shared()->getCorrectCnt());
    m_uploadCancelled = false;
    m_uploadRunning = true;
}

void ResultLayer::showInUploadProgress(const char*)
{
    // Cleared here as well, because uploadVideo returns early for an upload that is already
    // running. A popup that is already open is kept and not doubled.
    m_uploadCancelled = false;
    if (m_progressLayer)
        return;
    m_progressLayer = ProgressLayer::create();
    if (!m_progressLayer)
        return;
    // Starts from zero; onUploadProgress moves it with the percentage carried by each message.
    m_progressLayer->setPercentage(0);
    m_progressLayer->setDelegate(this);
    addChild(m_progressLayer);
}

void ResultLayer::closeProgressThen(std::function<void()> continuation)
{
    // The pointer is copied for the callback, which can then tell whether this popup is still the
    // current one.
    ProgressLayer* popup = m_progressLayer;
    if (!popup)
        return;
    popup->showOut([this, popup, continuation] {
        // The member keeps pointing to the popup until showOut reports back. Should close be asked
        // for twice, the first report removes the popup and clears the member, and the second
        // finds no match.
        if (m_progressLayer == popup) {
            popup->removeFromParentAndCleanup(true);
            m_progressLayer = nullptr;
        }
        // Runs as an action on the layer and not directly inside the popup's callback, so the
        // popup is off the tree by then.
        if (continuation)
            runAction(CallLambda::create(continuation));
    });
}

void ResultLayer::onUploadProgress(QMMessage* message)
{
    if (m_progressLayer && message)
        m_progressLayer->setPercentage(static_cast<int>(message->getDataAsInteger()));
}

void ResultLayer::onUploadFinish(QMMessage*)
{
    if (!m_progressLayer)
        return;
    // Cleared before sharing goes on, so that a new upload can start from here.
    m_uploadRunning = false;
    // Records the uploaded address for the detail screen; shareVideo asks VideoManager for it
    // again.
    setHasUploadedInfo(true, VideoManager::shared()->getVideoUrl());
    // The share waits until the progress popup has closed, so the two do not overlap.
    closeProgressThen([this] { shareVideo(); });
}

void ResultLayer::onUploadFail(QMMessage*)
{
    if (!m_progressLayer)
        return;
    m_uploadRunning = false;
    QMSound::shared()->playEffect(kFailureEffect);
    // After a cancel the popup can still be closing when the failure arrives. The player stopped
    // the upload, so no message box follows.
    if (!m_uploadCancelled)
        messageBox("服务器泡妞去了，请先保存视频，稍后再试!", "上传失败");
    closeProgressThen(nullptr);
}

void ResultLayer::progressLayerCancel()
{
    // Set before the upload is stopped, so a failure reported during stopUpload already counts as
    // the player's own cancel.
    m_uploadCancelled = true;
    VideoManager::shared()->stopUpload();
    closeProgressThen(nullptr);
    m_uploadRunning = false;
}

bool ResultLayer::checkShareApp()
{
    // The manager is given the channel on each call and does not take it from an earlier one.
    ShareManager* manager = ShareManager::create();
    manager->setCurShareChannel(m_shareChannel);
    return manager->checkShareApp();
}

std::string ResultLayer::videoImageWithPlayButton()
{
    return ShareManager::videoImageWithPlayButton(VideoManager::videoImgPath());
}

void ResultLayer::shareVideo()
{
    // The upload can end long after the choice, so the channel is read from the member; without
    // one there is nowhere to send the video.
    if (m_shareChannel == ShareTagNone)
        return;
    ShareManager* manager = ShareManager::create();
    manager->setCurShareChannel(m_shareChannel);
    manager->shareVideo(VideoManager::shared()->getVideoUrl(), VideoManager::videoImgPath(),
                        PlayRound::shared()->getCorrectCnt());
}

// --- the share prompt (nothing opens it) ---

void ResultLayer::showInShareAsk()
{
    if (getChildByTag(kShareAskTag))
        return;
    use("res/texture/channels.plist"); // the prompt's pictures are frames of the shared sheet
    RefPtr<ShareMission> mission(ShareMission::create());
    // Status 2 is the accepted state. Without a mission object the prompt falls back to the plain
    // picture.
    bool accepted = mission && mission->getCurrentMissionStatus() == 2;
    Sprite* panel = Sprite::createWithSpriteFrameName(accepted ? "tp_mission_ask_share_bg.png" : "tp_ask_share_bg.png");
    if (!panel)
        return;
    MenuItemImage* yes = MenuItemImage::create("res/image/tp_exit_yes_normal.png", "res/image/tp_exit_yes_normal.png",
                                               this, menu_selector(ResultLayer::onShareAskConfirm));
    MenuItemImage* no = MenuItemImage::create("res/image/tp_exit_no_normal.png", "res/image/tp_exit_no_normal.png",
                                              this, menu_selector(ResultLayer::onShareAskCancle));
    if (yes && no) {
        Menu* menu = Menu::create(yes, no, nullptr);
        menu->alignItemsHorizontallyWithPadding(50);
        Size size = panel->getContentSize();
        // Centred across the panel with its buttons 20 above the lower edge: buttons 60 high put
        // the menu at 60 / 2 + 20 = 50.
        menu->setPosition(Point(size.width / 2, yes->getContentSize().height / 2 + 20));
        panel->addChild(menu);
    }
    PopupWindow* window = PopupWindow::create(panel);
    if (!window)
        return;
    window->setTag(kShareAskTag);
    // The high order keeps the prompt above the layer's other children, which are added with the
    // default order.
    addChild(window, 200);
}

// With no prompt open the cast gives null and nothing happens, so both answers can call it freely.
void ResultLayer::showOutShareAsk()
{
    if (auto* window = dynamic_cast<PopupWindow*>(getChildByTag(kShareAskTag)))
        window->showOut(nullptr);
}

void ResultLayer::onShareAskConfirm(Ref*)
{
    showOutShareAsk();
    // Continues on the same path as a press on the share button, including its analytics and the
    // button check.
    onShare(nullptr, Control::TouchUpInside);
}

void ResultLayer::onShareAskCancle(Ref*) { showOutShareAsk(); }

// --- the share card and the partner's authorisation (no button opens them) ---

void ResultLayer::onAuthResult(bool granted)
{
    if (!granted) {
        messageBox("授权失败", "抱歉");
        return;
    }
    // Granted access goes on exactly as onAuthFinish does, which logs the start of a picture share
    // and opens the card.
    onAuthFinish(nullptr);
}

void ResultLayer::onAuthFinish(Ref*)
{
    std::string content = contentName(ShareContentPicture);
    Analyse* analyse = Analyse::shared();
    analyse->startShareContent(content);
    if (firstTime("hasStartedShareContent"))
        analyse->firstStartShareContent(content);
    if (Player::shared()->isFirstTimeLaunch())
        analyse->newbieStartShareContent(content);
    showImageShareWindow();
}

void ResultLayer::onContentLayerShareImage() { showImageShareWindow(); }

void ResultLayer::showImageShareWindow()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene)
        return;
    // The panel is rendered before the card's window is added, and the outcome is kept in
    // m_hasScreenPhoto.
    setHasScreenPhoto(screenShot());
    removeChildByTag(kImageShareWindowTag, true);
    PlayRound* round = PlayRound::shared();
    // One value is read once and gives both the number on the card and its description, so the two
    // match.
    unsigned privity = static_cast<unsigned>(round->getPrivity());
    ImageShareLayer* card =
        ImageShareLayer::create(round->getCorrectCnt(), static_cast<int>(privity), round->getPrivityDescription(privity));
    if (!card)
        return;
    card->setDelegate(this);
    PopupWindow* window = PopupWindow::create(card);
    if (!window)
        return;
    window->setEnableMaskTouch(false);
    window->setTag(kImageShareWindowTag);
    // Added to the scene and not to this layer, so the window has to be looked up through the
    // running scene later.
    scene->addChild(window);
}

void ResultLayer::hideImageShareWindow()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene)
        return;
    if (auto* window = dynamic_cast<PopupWindow*>(scene->getChildByTag(kImageShareWindowTag)))
        window->showOut(nullptr);
}

void ResultLayer::onImageShareShare()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    // A missing scene, window or card each ends as a null card, so a single check below covers all
    // three.
    auto* window = scene ? dynamic_cast<PopupWindow*>(scene->getChildByTag(kImageShareWindowTag)) : nullptr;
    auto* card = window ? dynamic_cast<ImageShareLayer*>(window->getContentNode()) : nullptr;
    if (!card) {
        messageBox("分享默契度失败！", "抱歉");
        return;
    }
    // The card renders its own picture for the chosen channel; getHasPhoto and getPhotoPath are
    // read only after this call.
    card->takePhoto(m_shareChannel);
    if (!card->getHasPhoto()) {
        messageBox("分享默契度失败！", "抱歉");
        return;
    }
    // Sends the card's picture and not the panel's SharePicture.png. The window is not closed
    // here; onImageShareCancle does that.
    ShareManager::create()->shareImage(m_shareChannel, card->getPhotoPath());
}

void ResultLayer::onImageShareCancle() { hideImageShareWindow(); }
