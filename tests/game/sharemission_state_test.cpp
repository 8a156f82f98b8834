/*
 * Walks the share mission through its states and checks what is stored in Player, what the
 * delegate hears and which texts are returned. The status goes from not accepted to accepted with
 * doCurrentMission(), to finished with a share to moments, and back to not accepted when the
 * reward is claimed. Claiming also moves the mission state to all done, after which no call
 * changes anything.
 */
#include "game_support.h"

#include "game/ShareMission.h"
#include "game/ShareMissionDelegate.h"

using gametest::GameTest;

namespace {

struct ShareLog : ShareMissionDelegate {
    std::vector<std::string> calls;
    void onMissionAccepted() override { calls.push_back("accepted"); }
    void onMissionSubmitted() override { calls.push_back("submitted"); }
};

class ShareMissionTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        writeTables(R"([{"name":"动物世界","order":0,"price":-1,"category":[["A",1]]}])",
                    "{\"A\":" + category("A", 10) + "}");
        (void)Player::shared()->load();
        m_mission = ShareMission::create();
        m_mission->setDelegate(&m_log);
    }
    void TearDown() override
    {
        // The mission is released while the delegate it was given, m_log, still exists and before
        // the base class cleans up.
        m_mission.reset();
        GameTest::TearDown();
    }
    static int state() { return Player::shared()->getShareMissionState(); }
    static int status() { return Player::shared()->getCurrentShareMissionStatus(); }

    ShareLog m_log;
    engine::RefPtr<ShareMission> m_mission;
};

} // namespace

TEST_F(ShareMissionTest, AcceptShareClaimAndTheMissionsAreDone)
{
    EXPECT_EQ(m_mission->getMissionTitle(), "解锁条件");
    EXPECT_EQ(m_mission->getMissionDescription(), "分享任意一局游戏的视频或默契度截图至朋友圈，即可解锁此题卡。");
    EXPECT_EQ(m_mission->getCurrentMissionStatus(), TQShareMissionStatusNotAccepted);

    // A share before accepting unlocks nothing.
    EXPECT_EQ(m_mission->onShareSuccess(1, 0), "分享成功!");
    EXPECT_EQ(status(), TQShareMissionStatusNotAccepted);

    m_mission->doCurrentMission();
    EXPECT_EQ(m_log.calls, std::vector<std::string>{"accepted"});
    EXPECT_EQ(status(), TQShareMissionStatusAccepted);
    m_mission->doCurrentMission(); // accepted: waiting for the share
    EXPECT_EQ(m_log.calls.size(), 1u);

    EXPECT_EQ(m_mission->onShareSuccess(0, 0), "分享成功!") << "only a share to moments counts";
    EXPECT_EQ(status(), TQShareMissionStatusAccepted);
    // Only an accepted mission reacts to the share, and the unlocking text is returned just for
    // the share that finishes it.
    EXPECT_EQ(m_mission->onShareSuccess(1, 7), "分享成功！题卡已解锁，别忘了及时领取哟~");
    EXPECT_EQ(status(), TQShareMissionStatusFinished);

    m_mission->doCurrentMission();
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"accepted", "submitted"}));
    EXPECT_EQ(status(), TQShareMissionStatusNotAccepted);
    // There is one mission to complete, so the first claim ends the series.
    EXPECT_EQ(state(), TQShareMissionStateAllDone);
    EXPECT_TRUE(m_mission->allMissionFinished());
    EXPECT_EQ(m_mission->getMissionDescription(), "您已完成全部分享任务，谢谢您的支持！");

    // All done: nothing moves any more.
    m_mission->doCurrentMission();
    m_mission->nextMission();
    EXPECT_EQ(m_log.calls.size(), 2u);
    EXPECT_EQ(state(), TQShareMissionStateAllDone);
    EXPECT_EQ(status(), TQShareMissionStatusNotAccepted);

    // Every change was saved.
    m_mission.reset();
    restart();
    (void)Player::shared()->load();
    EXPECT_EQ(state(), TQShareMissionStateAllDone);
    EXPECT_EQ(status(), TQShareMissionStatusNotAccepted);
}

TEST_F(ShareMissionTest, ASharedMomentAfterTheMissionsEndedUnlocksNothing)
{
    Player::shared()->setShareMissionState(TQShareMissionStateAllDone);
    // Forces a pair that the normal flow does not leave behind: missions over, yet one still
    // accepted. The state has to win over the status, so the share changes nothing.
    Player::shared()->setCurrentShareMissionStatus(TQShareMissionStatusAccepted);
    EXPECT_EQ(m_mission->onShareSuccess(1, 0), "分享成功!");
    EXPECT_EQ(status(), TQShareMissionStatusAccepted);
    // A number for which there is no mission text gives an empty description.
    Player::shared()->setShareMissionState(static_cast<TQShareMissionState>(3));
    EXPECT_EQ(m_mission->getMissionDescription(), "");
}
