/*
 * Runs the share mission as a small state machine whose state and status are both kept in the
 * Player, so this object holds nothing but its listener. The status goes from not accepted to
 * accepted to finished; claiming sets it back to not accepted and moves the mission state one step
 * on. doCurrentMission drives the player's steps, while onShareSuccess makes the one in between.
 */
#include "game/ShareMission.h"

#include "game/Player.h"
#include "game/ShareMissionDelegate.h"

namespace {

Player* player() { return Player::shared(); }

void setStatus(TQShareMissionStatus status)
{
    player()->setCurrentShareMissionStatus(status);
    player()->save();
}

} // namespace

ShareMission* ShareMission::create() { return engine::createAutoreleased<ShareMission>(); }

bool ShareMission::init() { return true; }

std::string ShareMission::getMissionTitle() const { return "解锁条件"; }

std::string ShareMission::getMissionDescription() const
{
    switch (player()->getShareMissionState()) {
    case TQShareMissionStateOpen: return "分享任意一局游戏的视频或默契度截图至朋友圈，即可解锁此题卡。";
    case TQShareMissionStateAllDone: return "您已完成全部分享任务，谢谢您的支持！";
    default: return "";
    }
}

void ShareMission::accpectCurrentMission()
{
    setStatus(TQShareMissionStatusAccepted);
    if (m_delegate)
        m_delegate->onMissionAccepted();
}

void ShareMission::finishCuerrentMission() { setStatus(TQShareMissionStatusFinished); }

void ShareMission::submitCurrentMission()
{
    // The listener is told before anything changes, so during the callback the Player still holds
    // the old status and mission state.
    if (m_delegate)
        m_delegate->onMissionSubmitted();
    setStatus(TQShareMissionStatusNotAccepted);
    nextMission();
}

void ShareMission::nextMission()
{
    TQShareMissionState state = player()->getShareMissionState();
    if (state == TQShareMissionStateAllDone)
        return;
    // The next state is the current number plus one, so the enum's values must stay consecutive
    // with the all-done state last; the check above stops there.
    player()->setShareMissionState(static_cast<TQShareMissionState>(state + 1));
    player()->save();
}

bool ShareMission::allMissionFinished() const
{
    return player()->getShareMissionState() == TQShareMissionStateAllDone;
}

int ShareMission::getCurrentMissionStatus() const { return player()->getCurrentShareMissionStatus(); }

void ShareMission::doCurrentMission()
{
    if (allMissionFinished())
        return;
    switch (player()->getCurrentShareMissionStatus()) {
    case TQShareMissionStatusNotAccepted: accpectCurrentMission(); break;
    case TQShareMissionStatusFinished: submitCurrentMission(); break;
    // An accepted mission is left alone here: only a matching share can finish it.
    default: break;
    }
}

std::string ShareMission::onShareSuccess(int kind, int)
{
    // A repeated share finds the status already finished and gets the general text, so the unlock
    // message appears once per acceptance.
    if (player()->getCurrentShareMissionStatus() == TQShareMissionStatusAccepted &&
        player()->getShareMissionState() == TQShareMissionStateOpen && kind == 1) {
        finishCuerrentMission();
        return "分享成功！题卡已解锁，别忘了及时领取哟~";
    }
    return "分享成功!";
}
