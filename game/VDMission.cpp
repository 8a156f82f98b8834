/*
 * Walks the player through ordered tasks, with the step reached read from and written to the
 * player's save, not held in the object. doCurrentMission starts the action of the present step.
 * Steps that only jump into the partner app complete at once, while authorising, sharing and the
 * SMS wait for a bridge callback. A success is told to the delegate first, and nextMission then
 * reports the step to analytics and saves the following one. The callbacks compare the step before
 * acting, so a reply that comes after the step has moved on changes nothing.
 */
#include "game/VDMission.h"

#include "game/Analyse.h"
#include "game/Player.h"
#include "game/TQSMS.h"
#include "game/TQVinDaro.h"
#include "game/VDMissionDelegate.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

namespace {

constexpr const char* kGroupEvent = "3529325";
constexpr const char* kPublicAccount = "33257465";
constexpr const char* kShareText = "每次party都窝在角落玩手机？ 有了翻翻猜猜，party明星，非你莫属！";
constexpr const char* kInviteText = "你有多久没跟我友聚了？现在都用 “友聚” 聊天啦，我也在用，真的不错哦，阅后即焚很酷，"
                                    "还找了很多老友，点击下载 ";

} // namespace

VDMission* VDMission::create() { return engine::createAutoreleased<VDMission>(); }

// Clears a bridge only while this mission is still its listener. A mission created later takes the
// slot over in init, and clearing it then would cut that one off.
VDMission::~VDMission()
{
    // The bridges outlive the mission: they must not call it once it is gone.
    if (TQVinDaro::shared()->getDelegate() == this)
        TQVinDaro::shared()->setDelegate(nullptr);
    if (TQSMS::shared()->getDelegate() == this)
        TQSMS::shared()->setDelegate(nullptr);
}

bool VDMission::init()
{
    TQVinDaro::shared()->setDelegate(this);
    TQSMS::shared()->setDelegate(this);
    return true;
}

// Reads the save afresh on each call, so a value taken before nextMission is out of date after it.
int VDMission::step() { return static_cast<int>(Player::shared()->getVDMissionState()); }

std::string VDMission::getMissionTitle() const
{
    int current = step();
    if (current == TQVDMissionStateAllDone)
        return "任务完结";
    // The saved number itself is printed: 2 gives “任务2/4：”.
    return "任务" + std::to_string(current) + "/4：";
}

std::string VDMission::getMissionDescription() const
{
    switch (step()) {
    case TQVDMissionStateAuthorise: return "登陆“友聚”并授权本游戏，即可免费解锁此题卡！";
    case TQVDMissionStateJoinGroup: return "加入“翻翻猜猜官方扎堆”， 即可免费解锁此题卡！";
    case TQVDMissionStateSharePicture: return "分享本游戏至“友聚”好友动态，即可免费解锁此题卡！";
    // Uses the same canSendSMS test as doCurrentMission, so the text matches the action that will
    // start.
    case TQVDMissionStateInvite:
        if (TQSMS::shared()->canSendSMS())
            return "发送短信邀请好友下载“友聚”， 即可免费解锁此题卡！";
        return "在“友聚”中搜索“翻翻猜猜”公众账号并关注，即可免费解锁此题卡！";
    case TQVDMissionStateAllDone: return "您已完成任务，马上享受”友聚“用户免费游戏特权，谢谢您的支持！";
    case -1: return "程序错误！！当前任务为空。";
    default: return "";
    }
}

bool VDMission::allMissionFinished() const { return step() == TQVDMissionStateAllDone; }

void VDMission::doCurrentMission()
{
    engine::RefPtr<VDMission> keep(this); // a listener may let go of the mission
    TQVinDaro* vinDaro = TQVinDaro::shared();
    switch (step()) {
    case TQVDMissionStateAuthorise:
        // A grant already held goes through onAuthResult as if the reply had just come. Otherwise
        // the step stays open until the bridge calls back.
        if (!vinDaro->checkVDApp())
            needApp();
        else if (vinDaro->hasAuth())
            onAuthResult(true);
        else
            vinDaro->auth();
        break;
    case TQVDMissionStateJoinGroup:
        if (vinDaro->checkVDAppAndAuth()) {
            // No callback of this class reports on the jump, so the step counts as done once it is
            // made.
            vinDaro->jumpToEvent(kGroupEvent);
            succeed();
            nextMission();
        } else {
            needApp();
        }
        break;
    case TQVDMissionStateSharePicture:
        if (vinDaro->checkVDAppAndAuth()) {
            std::string text = kShareText + engine::Settings::shared().getString("gameWebServer") + "download.html";
            std::string picture = engine::FileUtils::getInstance()->fullPathForFilename("res/image/share_game.jpg");
            // The step stays open here and is settled by onShareSuccess or onShareFail.
            vinDaro->shareImage(text, text, text, picture, VinDaroShareMethodTimeline);
        } else {
            needApp();
        }
        break;
    case TQVDMissionStateInvite:
        if (TQSMS::shared()->canSendSMS()) {
            TQSMS::shared()->sendSMS(kInviteText + TQVinDaro::downloadUrl());
        } else if (vinDaro->checkVDAppAndAuth()) {
            vinDaro->jumpToPub(kPublicAccount);
            succeed();
            nextMission();
        } else {
            needApp();
        }
        break;
    default:
        break;
    }
}

void VDMission::nextMission()
{
    // Kept in a local because the analytics calls and the increment below must all use the
    // finished step.
    int current = step();
    // Only the four tasks complete; there is nothing after the last.
    if (current < TQVDMissionStateAuthorise || current > TQVDMissionStateInvite)
        return;
    Analyse* analyse = Analyse::shared();
    analyse->vindaroMissionUnlock(current);
    if (current == TQVDMissionStateInvite && TQSMS::shared()->canSendSMS())
        analyse->vindaroMissionInviteUnlock();
    if (current == TQVDMissionStateJoinGroup)
        analyse->jumpToVindaroEvent("友聚任务");
    // Relies on the states being consecutive integers in task order: 2 becomes 3. The save follows
    // at once, so the finished step is kept.
    Player::shared()->setVDMissionState(static_cast<TQVDMissionState>(current + 1));
    Player::shared()->save();
}

void VDMission::onAuthResult(bool granted)
{
    engine::RefPtr<VDMission> keep(this); // a listener may let go of the mission
    if (step() != TQVDMissionStateAuthorise)
        return;
    if (granted) {
        // The delegate hears of the success while step() still names the finished task. A listener
        // that reads the title inside the call gets the old one.
        succeed();
        nextMission();
    } else {
        fail();
    }
}

void VDMission::onShareSuccess()
{
    engine::RefPtr<VDMission> keep(this); // a listener may let go of the mission
    if (step() != TQVDMissionStateSharePicture)
        return;
    succeed();
    nextMission();
}

void VDMission::onShareFail()
{
    if (step() == TQVDMissionStateSharePicture)
        fail();
}

void VDMission::onMessageSent()
{
    engine::RefPtr<VDMission> keep(this); // a listener may let go of the mission
    if (step() != TQVDMissionStateInvite)
        return;
    succeed();
    nextMission();
}

// A cancelled message is reported as needApp, not as a failure, and the step stays open for
// another try.
void VDMission::onMessageCancled()
{
    if (step() == TQVDMissionStateInvite)
        needApp();
}

void VDMission::onMessageFailed()
{
    if (step() == TQVDMissionStateInvite)
        fail();
}

// Without a delegate the report is dropped, but the callers still advance the step.
void VDMission::succeed()
{
    if (m_delegate)
        m_delegate->onMissionSuccess();
}

void VDMission::fail()
{
    if (m_delegate)
        m_delegate->onMissionFail();
}

void VDMission::needApp()
{
    if (m_delegate)
        m_delegate->onMissionNeedApp();
}
