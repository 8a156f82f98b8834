/*
 * Opens a small panel with two share buttons, has the delegate render a picture and hands its path
 * to the share service. The outcome comes back through the onComm methods, which only record it in
 * flags and, on success, may add a reward. The message to the player waits for the next return to
 * the foreground, when the flags are read and cleared. A touch released outside the panel folds it
 * up and removes the layer.
 */
#include "screens/stage/FriendsImageShareLayer.h"

#include "screens/stage/FriendsImageShareLayerDelegate.h"

#include "game/Analyse.h"
#include "game/MissionManager.h"
#include "game/Player.h"
#include "ui/CallLambda.h"
#include "ui/PictureButton.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"
#include "framework/QMShare.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Eases.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/String.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

FriendsImageShareLayer* FriendsImageShareLayer::create() { return createAutoreleased<FriendsImageShareLayer>(); }

// Returns null when the picture can't be loaded, and the panel then opens without that button. The
// panel must exist before this is called.
ControlButton* FriendsImageShareLayer::makeButton(const char* picture, float x, Control::Handler action)
{
    ControlButton* button = createPictureButton(picture, this, action);
    if (!button)
        return nullptr;
    setHighlightedTint(button, picture);
    button->setAnchorPoint(Point::ZERO);
    button->setPosition(Point(x, 6));
    // One below the layer's -10: the layer claims every touch it is offered, so the buttons have
    // to be asked before it.
    button->setTouchPriority(-11);
    button->setVisible(false);
    m_panel->addChild(button);
    return button;
}

bool FriendsImageShareLayer::init()
{
    if (!Layer::init())
        return false;
    m_panel = Sprite::create("res/image/channel_select_type.png");
    if (!m_panel)
        return false;
    // Anchored at the middle of its right edge and scaled to no width, the panel unfolds to the
    // left from the layer's position.
    m_panel->setAnchorPoint(Point(1, 0.5f));
    m_panel->setScaleX(0);
    addChild(m_panel);
    m_chatButton = makeButton("res/image/type_wx.png", 55, static_cast<Control::Handler>(&FriendsImageShareLayer::onClickWX));
    m_momentsButton =
        makeButton("res/image/type_wx_friend.png", 170, static_cast<Control::Handler>(&FriendsImageShareLayer::onClickWXFriend));
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-10);
    setTouchEnabled(true);
    QMShare::shared()->setshareDelegate(this);
    return true;
}

void FriendsImageShareLayer::onEnter()
{
    Layer::onEnter();
    // Paired with the unregistering in onExit, so the layer is notified only while it is in the
    // scene.
    QMMessageManager::shared()->registerObserver(QMMessageEnterForeground, this,
                                                 static_cast<SEL_QMMessage>(&FriendsImageShareLayer::onEnterForeground));
    // The panel takes 0.4 s to unfold; the buttons, hidden until then, appear after 0.1 s and 0.2
    // s, one after the other.
    m_panel->runAction(EaseBounceInOut::create(ScaleTo::create(0.4f, 1)));
    if (m_chatButton)
        m_chatButton->runAction(Sequence::create(DelayTime::create(0.1f), Show::create()));
    if (m_momentsButton)
        m_momentsButton->runAction(Sequence::create(DelayTime::create(0.2f), Show::create()));
}

void FriendsImageShareLayer::onExit()
{
    QMMessageManager::shared()->unregisterObserver(QMMessageEnterForeground, this,
                                                   static_cast<SEL_QMMessage>(&FriendsImageShareLayer::onEnterForeground));
    Layer::onExit();
}

bool FriendsImageShareLayer::touchBegan(Touch*) { return true; }

void FriendsImageShareLayer::touchEnded(Touch* touch)
{
    // The bounding box is in the layer's space, so the touch is converted to it before the test. A
    // release on the panel itself changes nothing.
    if (!m_panel->boundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
        close();
}

void FriendsImageShareLayer::touchCancelled(Touch*) {}

void FriendsImageShareLayer::close()
{
    // A further tap during the 0.25 s of folding would otherwise start a second animation and a
    // second removal.
    if (m_closing)
        return;
    m_closing = true;
    m_panel->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.25f, 0, 1)),
                                        CallLambda::create([this] { removeFromParent(); })));
}

void FriendsImageShareLayer::share(int scene)
{
    // Checked before the delegate is asked, so that no picture is rendered when it can't be sent.
    if (!QMShare::shared()->checkWxInstall() || !m_delegate)
        return;
    // The picture has to be rendered before its path is handed on, since the share reads the file.
    // A null path becomes an empty string.
    m_delegate->onShareFriendsImage();
    String* path = m_delegate->getShareImagePath();
    const char* file = path ? path->getCString() : "";
    // The callback given here is empty; the result is handled in the onComm methods.
    QMShare::shared()->shareImage(scene, file, file, this, static_cast<SEL_CallFunc>(&FriendsImageShareLayer::onShareSuccess));
}

void FriendsImageShareLayer::onClickWX(Ref*, Control::EventType) { share(0); }

void FriendsImageShareLayer::onClickWXFriend(Ref*, Control::EventType) { share(1); }

void FriendsImageShareLayer::onCommShareSuccess()
{
    m_resultReported = true;
    MissionManager* missions = MissionManager::getInstance();
    // With a limit of 3, counts 0, 1 and 2 earn pills. At 3 the share still counts as reported,
    // but the player gets the plain success message.
    if (missions->getSharedNum() < kRewardedSharesADay) {
        Player::shared()->addPills(kRewardPills);
        Player::shared()->save();
        missions->addSharedNum(1);
        missions->save();
        m_rewardGiven = true;
    }
    // The same label for chat and moments, as the analytics have always had it.
    Analyse::shared()->finishShareChannel("好友大舞台", "微信朋友圈");
}

void FriendsImageShareLayer::onCommShareFail()
{
    m_resultReported = true;
    m_shareFailed = true;
}

// Sets no flag, so a cancelled share brings no message on return.
void FriendsImageShareLayer::onCommShareCancel() {}

void FriendsImageShareLayer::onEnterForeground(QMMessage*)
{
    // The game also comes to the front for reasons other than a share; without a recorded result
    // there is nothing to tell.
    if (!m_resultReported)
        return;
    // The reward is tested first, then failure; what remains is a success beyond the rewarded
    // number.
    if (m_rewardGiven)
        QMMessageBox("分享成功", QMStringFromFormat("分享奖励药丸%d！", kRewardPills));
    else if (m_shareFailed)
        QMMessageBox("分享失败", "已经分享失败！");
    else
        QMMessageBox("分享成功", "已经分享成功！");
    // Cleared so that the next return to the front doesn't show the same result again.
    m_resultReported = m_rewardGiven = m_shareFailed = false;
}
