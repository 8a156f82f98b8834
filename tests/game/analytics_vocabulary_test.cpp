/*
 * Checks the exact text that the Analysis and Analyse event calls hand to the native interface.
 * The fixture writes a question table with one channel, and launch() then brings the player into a
 * first or a later run, which decides whether a screen event is sent twice. launch() also empties
 * the call log, so sent() gives just the events of the test, in the order they were made. Tests of
 * Analysis and Analyse share this path and differ in how a label is built.
 */
#include "game_support.h"

#include "game/Analyse.h"
#include "game/Analysis.h"

using gametest::GameTest;

namespace {

using Texts = std::vector<std::string>;

class AnalyticsTest : public GameTest {
protected:
    void SetUp() override
    {
        // The table has to be on disk before launch() loads the player.
        GameTest::SetUp();
        writeTables(R"([{"name":"动物世界","order":0,"price":-1,"category":[["A",1]]}])",
                    "{\"A\":" + category("A", 10) + "}");
    }
    // A first run (no save yet) or a later one.
    void launch(bool first)
    {
        // A later run needs a save on disk: the player is loaded and saved once, then restarted,
        // and the load below finds that save. Without it the restarted player would again count as
        // a first launch.
        if (!first) {
            (void)Player::shared()->load();
            ASSERT_TRUE(Player::shared()->save());
            restart();
        }
        (void)Player::shared()->load();
        ASSERT_EQ(Player::shared()->isFirstTimeLaunch(), first);
        // Start-up may itself have made native calls; dropping them lets a test compare the whole
        // log.
        m_fake.clearCalls();
    }
    // Events sent to the analytics service: "command:arguments".
    Texts sent() const
    {
        Texts out;
        // rfind with position 0 matches the prefix at the start of the command and nowhere else.
        // The seven characters of "QMUmeng" are then cut off, so "QMUmengLogEvent" with the
        // argument "clear_blacklist" becomes "LogEvent:clear_blacklist".
        for (const host::StaticCall& call : m_fake.calls(host::FakeHost::kNativeInterface, host::FakeHost::kNativeInvoke))
            if (call.arg(0).rfind("QMUmeng", 0) == 0)
                out.push_back(call.arg(0).substr(7) + ":" + call.arg(1));
        return out;
    }
};

} // namespace

TEST_F(AnalyticsTest, DuringTheFirstRunEveryScreenEventIsLoggedTwiceNewbieFirst)
{
    launch(true);
    Analysis::cover_enter_game();
    // A count of zero is still sent: the value follows the event name after "###", giving
    // "result_count_3combo###0".
    Analysis::result_count_3combo(0);
    Analysis::data_current_pills(120);
    // Begin and end have to use the same pair of names, or a timed event would never be closed.
    Analysis::begin_result_gameplay_time();
    Analysis::end_result_gameplay_time();
    EXPECT_EQ(sent(), (Texts{"LogEvent:newbie_cover_enter_game", "LogEvent:cover_enter_game",
                             "LogEvent:newbie_result_count_3combo###0", "LogEvent:result_count_3combo###0",
                             "LogEvent:newbie_data_current_pills###120", "LogEvent:data_current_pills###120",
                             "BeginEvent:newbie_result_gameplay_time", "BeginEvent:result_gameplay_time",
                             "EndEvent:newbie_result_gameplay_time", "EndEvent:result_gameplay_time"}));
}

TEST_F(AnalyticsTest, FromTheSecondRunScreenEventsAreLoggedOnce)
{
    launch(false);
    Analysis::cover_enter_game();
    Analysis::clear_blacklist();
    Analysis::result_count_all_questions(7);
    EXPECT_EQ(sent(), (Texts{"LogEvent:cover_enter_game", "LogEvent:clear_blacklist",
                             "LogEvent:result_count_all_questions###7"}));
    // Both calls must give the same pointer, so there is one shared Analysis.
    EXPECT_EQ(Analysis::getInstance(), Analysis::getInstance());
}

TEST_F(AnalyticsTest, FunnelAndLevelEventsCarryTheirNamesAndLabels)
{
    launch(false);
    Analyse* a = Analyse::shared();
    EXPECT_TRUE(a->isReady());
    // Pairs a call with the full list of events it must send. Starting, finishing or failing a
    // level sends two: a level command with an empty argument and a log event with the channel as
    // label. finishShareChannel turns its arguments round, so ("游戏二维码", "微信朋友圈") is labelled
    // "微信朋友圈-游戏二维码", and vindaroMissionUnlock(3) puts the number into the event name, not into a
    // label.
    struct Case {
        std::function<void()> log;
        Texts expected;
    } const cases[] = {
        {[a] { a->firstLaunch(); }, {"LogEvent:first_launch_game"}},
        {[a] { a->startLevel("动物世界"); }, {"StartLevel:", "LogEvent:start_level###动物世界"}},
        {[a] { a->finishLevel("动物世界"); }, {"FinishLevel:", "LogEvent:finish_level###动物世界"}},
        {[a] { a->failLevel("动物世界"); }, {"FailLevel:", "LogEvent:fail_level###动物世界"}},
        {[a] { a->firstStartLevel("动物世界"); }, {"LogEvent:first_start_level###动物世界"}},
        {[a] { a->startTrailLevel("动物世界"); }, {"LogEvent:start_trail_level###动物世界"}},
        {[a] { a->enterResult("动物世界"); }, {"LogEvent:enter_result_channel###动物世界"}},
        {[a] { a->begin_finishGameLevel("动物世界"); }, {"BeginEvent:finish_game_level_duration###动物世界"}},
        {[a] { a->newbie_end_failGameLevel(); }, {"EndEvent:newbie_fail_game_level_duration"}},
        {[a] { a->begin_newbieStayCardSelecting(); }, {"BeginEvent:newbie_stay_card_selecting_duration"}},
        {[a] { a->startSaveVideo(); }, {"LogEvent:start_save_video###开始保存视频"}},
        {[a] { a->newbieStartSaveVideo(); }, {"LogEvent:newbie_start_save_video"}},
        {[a] { a->clickPlayAgain(); }, {"LogEvent:click_play_again###点击_再玩一次"}},
        {[a] { a->firstClickPlayAgain(); }, {"LogEvent:first_click_play_again"}},
        {[a] { a->finishShareChannel("游戏二维码", "微信朋友圈"); },
         {"LogEvent:finish_share_channel###微信朋友圈-游戏二维码"}},
        {[a] { a->clickRecommed(); }, {"LogEvent:click_recommend###点击_推荐给好友"}},
        {[a] { a->showAd("可乐"); }, {"LogEvent:ad_shown###可乐"}},
        {[a] { a->vindaroMissionUnlock(3); }, {"LogEvent:vindaro_mission_3_unlock"}},
        {[a] { a->jumpToVindaroEvent("友聚任务"); }, {"LogEvent:jump_to_vindaro_event###友聚任务"}},
        {[a] { a->newbieFinishTutorialVideo(false); }, {"LogEvent:newbie_finish_tutorial_video###跳过"}},
        {[a] { a->firstFinishTutorialVideo(true); }, {"LogEvent:first_finish_tutorial_video###看完"}},
    };
    for (const Case& c : cases) {
        // Without this an event from the case before would show up in the next comparison.
        m_fake.clearCalls();
        c.log();
        // The last expected event names the failing case; the empty check keeps back() off an
        // empty list.
        EXPECT_EQ(sent(), c.expected) << (c.expected.empty() ? "" : c.expected.back());
    }
}

TEST_F(AnalyticsTest, UploadLabelsNameTheShareWayAndTheOutcome)
{
    launch(false);
    // Codes 0 to 4 have names of their own; a code outside them, here 5 and -1, falls back to
    // "其他".
    struct Case {
        int way;
        const char* name;
    } const ways[] = {{0, "友聚会话"}, {1, "友聚动态"}, {2, "微信会话"}, {3, "朋友圈"}, {4, "微博"}, {5, "其他"}, {-1, "其他"}};
    for (const Case& c : ways)
        EXPECT_STREQ(Analyse::shareWayName(c.way), c.name) << c.way;
    // Unlike the share ways, -1 is a state of its own here, a failed upload, and 0 is the unknown
    // one.
    struct State {
        int state;
        const char* name;
    } const states[] = {{1, "成功上传"}, {2, "取消上传"}, {-1, "上传失败"}, {0, "未知"}};
    for (const State& s : states)
        EXPECT_STREQ(Analyse::uploadStateName(s.state), s.name) << s.state;

    // The flag chooses the second half of the label: true gives "公开", false "不公开". finishUpload
    // puts the state name there instead.
    Analyse::shared()->startUpload(TQShareWayWeibo, true);
    Analyse::shared()->startUpload(TQShareWayWeibo, false);
    Analyse::shared()->finishUpload(TQShareWayVinDaroFeeds, TQUploadStateCancelled);
    EXPECT_EQ(sent(), (Texts{"LogEvent:start_upload###微博-公开", "LogEvent:start_upload###微博-不公开",
                             "LogEvent:finish_upload###友聚动态-取消上传"}));
}

TEST_F(AnalyticsTest, TheFirstTimeFlagHoldsOncePerInstallation)
{
    // The flags must not have been taken yet, so the test needs a fresh installation.
    launch(true);
    EXPECT_TRUE(Analyse::takeFirstTimeFlag("hasStartedLevel"));
    EXPECT_FALSE(Analyse::takeFirstTimeFlag("hasStartedLevel"));
    EXPECT_TRUE(Analyse::takeFirstTimeFlag("hasFinishedLevel")) << "each flag on its own";
    // The flag is in the store at once: a new run sees it.
    engine::UserDefault::purgeSharedUserDefault();
    EXPECT_FALSE(Analyse::takeFirstTimeFlag("hasStartedLevel"));
    // The stored value is the reverse of the answer: true in the store means the flag is already
    // taken, and takeFirstTimeFlag then returns false.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("hasStartedLevel"));
}
