/*
 * Maps each moment of the game worth counting to a fixed event name and passes it to QMUmeng, at
 * times with a label. The event, begin and end helpers carry nearly all the traffic; only the
 * three main level methods also make the service's own level calls. Apart from takeFirstTimeFlag,
 * which stores a flag on the device, the reporting methods keep no record of what was sent, so the
 * caller decides when a report is due.
 */
#include "game/Analyse.h"

#include "framework/QMUmeng.h"

#include "engine/platform/UserDefault.h"

namespace {

void event(const char* name) { QMUmeng::shared()->logEvent(name); }
// A string literal passed as label also lands here, through a temporary std::string that lives
// until the call returns.
void event(const char* name, const std::string& label) { QMUmeng::shared()->logEvent(name, label.c_str()); }
void begin(const char* name) { QMUmeng::shared()->beginEvent(name); }
void begin(const char* name, const std::string& label) { QMUmeng::shared()->beginEvent(name, label.c_str()); }
void end(const char* name) { QMUmeng::shared()->endEvent(name); }
// An end must repeat the name and label of its begin, or the two reports do not describe the same
// timed event.
void end(const char* name, const std::string& label) { QMUmeng::shared()->endEvent(name, label.c_str()); }

// Joins two parts into one label, since an event carries a single value: "a" and "b" give "a-b".
// The parts are not escaped, so a hyphen inside one of them looks like the separator.
std::string pair(const std::string& first, const std::string& second) { return first + "-" + second; }

} // namespace

Analyse* Analyse::shared()
{
    static Analyse* instance = [] {
        auto* made = new Analyse();
        (void)made->init(); // always succeeds: nothing in it can fail
        return made;
    }();
    return instance;
}

bool Analyse::init()
{
    m_ready = true;
    return true;
}

// Answers true once per key and false from then on. The answer uses up the flag, so call it only
// when the first-time report is really going to be made, and keep the result if it is needed
// twice.
bool Analyse::takeFirstTimeFlag(const char* flagKey)
{
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // A key that was never stored reads as false, which counts as "not yet taken".
    if (store->getBoolForKey(flagKey, false))
        return false;
    store->setBoolForKey(flagKey, true);
    // Flushed at once, so that a game that ends abruptly does not report the same first time again
    // at the next start.
    store->flush();
    return true;
}

// The returned text becomes part of the upload labels, so changing a name here changes the label
// under which those uploads are reported. Values outside the list share the default name.
const char* Analyse::shareWayName(int way)
{
    switch (way) {
    case TQShareWayVinDaroChat: return "友聚会话";
    case TQShareWayVinDaroFeeds: return "友聚动态";
    case TQShareWayWechatChat: return "微信会话";
    case TQShareWayWechatMoments: return "朋友圈";
    case TQShareWayWeibo: return "微博";
    default: return "其他";
    }
}

// Like shareWayName, this gives label text, and an unlisted state is still reported, under the
// default name.
const char* Analyse::uploadStateName(int state)
{
    switch (state) {
    case TQUploadStateSucceeded: return "成功上传";
    case TQUploadStateCancelled: return "取消上传";
    case TQUploadStateFailed: return "上传失败";
    default: return "未知";
    }
}

void Analyse::launchGame() { event("launch_game"); }
// The first_ methods do not consult takeFirstTimeFlag, and the newbie_ methods do not test who is
// playing. Each call sends its event, so the caller has to check the condition beforehand.
void Analyse::firstLaunch() { event("first_launch_game"); }
void Analyse::newbieLaunchGame() { event("newbie_launch_game"); }
void Analyse::enterGame() { event("enter_game"); }
void Analyse::enterCardSelecting() { event("enter_card_selecting"); }
void Analyse::firstEnterCardSelecting() { event("first_enter_card_selecting"); }
void Analyse::newbieEnterCardSelecting() { event("newbie_enter_card_selecting"); }
void Analyse::enterCardInstruction() { event("enter_card_instruction"); }
void Analyse::firstEnterCardInstruction() { event("first_enter_card_instruction"); }
void Analyse::newbieEnterCardInstruction() { event("newbie_enter_card_instruction"); }

void Analyse::startLevel(const std::string& deck)
{
    // Two reports go out: the service's own level call, and an event that carries the deck as its
    // label. finishLevel and failLevel follow the same pattern, so a change to one of the three
    // usually concerns the others.
    QMUmeng::shared()->startLevel("");
    event("start_level", deck);
}
// The first_ and newbie_ variants send only the event. They do not repeat the level call, so using
// them along with startLevel does not start the level twice.
void Analyse::firstStartLevel(const std::string& deck) { event("first_start_level", deck); }
void Analyse::newbieStartLevel(const std::string& deck) { event("newbie_start_level", deck); }
void Analyse::finishLevel(const std::string& deck)
{
    QMUmeng::shared()->finishLevel("");
    event("finish_level", deck);
}
void Analyse::firstFinishLevel(const std::string& deck) { event("first_finish_level", deck); }
void Analyse::newbieFinishLevel(const std::string& deck) { event("newbie_finish_level", deck); }
void Analyse::failLevel(const std::string& deck)
{
    QMUmeng::shared()->failLevel("");
    event("fail_level", deck);
}
void Analyse::firstFailLevel(const std::string& deck) { event("first_fail_level", deck); }
void Analyse::newbieFailLevel(const std::string& deck) { event("newbie_fail_level", deck); }
// Trail levels are reported as plain events, without the service's level calls, and so stay apart
// from the normal levels.
void Analyse::startTrailLevel(const std::string& deck) { event("start_trail_level", deck); }
void Analyse::finishTrailLevel(const std::string& deck) { event("finish_trail_level", deck); }
void Analyse::failTrailLevel(const std::string& deck) { event("fail_trail_level", deck); }
// The event name ends in "channel", although the label is the deck.
void Analyse::enterResult(const std::string& deck) { event("enter_result_channel", deck); }

// Finish and fail are timed under separate names, so ending one does not end the other. The deck
// is part of the pairing: begin with "A" must be ended with "A".
void Analyse::begin_finishGameLevel(const std::string& deck) { begin("finish_game_level_duration", deck); }
void Analyse::end_finishGameLevel(const std::string& deck) { end("finish_game_level_duration", deck); }
void Analyse::begin_failGameLevel(const std::string& deck) { begin("fail_game_level_duration", deck); }
void Analyse::end_failGameLevel(const std::string& deck) { end("fail_game_level_duration", deck); }
// These carry no label, so newbie durations are not split by deck, unlike the timed events above.
void Analyse::newbie_begin_finishGameLevel() { begin("newbie_finish_game_level_duration"); }
void Analyse::newbie_end_finishGameLevel() { end("newbie_finish_game_level_duration"); }
void Analyse::newbie_begin_failGameLevel() { begin("newbie_fail_game_level_duration"); }
void Analyse::newbie_end_failGameLevel() { end("newbie_fail_game_level_duration"); }
void Analyse::begin_stayCardSelecting() { begin("stay_card_selecting_duration"); }
void Analyse::end_stayCardSelecting() { end("stay_card_selecting_duration"); }
void Analyse::begin_newbieStayCardSelecting() { begin("newbie_stay_card_selecting_duration"); }
void Analyse::end_newbieStayCardSelecting() { end("newbie_stay_card_selecting_duration"); }
void Analyse::begin_stayResultView() { begin("stay_result_view_duration"); }
void Analyse::end_stayResultView() { end("stay_result_view_duration"); }
void Analyse::begin_newbieStayResultView() { begin("newbie_stay_result_view_duration"); }
void Analyse::end_newbieStayResultView() { end("newbie_stay_result_view_duration"); }

// The main save-video events carry a fixed label, while their first_ and newbie_ variants send the
// name alone.
void Analyse::startSaveVideo() { event("start_save_video", "开始保存视频"); }
void Analyse::firstStartSaveVideo() { event("first_start_save_video"); }
void Analyse::newbieStartSaveVideo() { event("newbie_start_save_video"); }
void Analyse::finishSaveVideo() { event("finish_save_video", "完成保存视频"); }
void Analyse::firstFinishSaveVideo() { event("first_finish_save_video"); }
void Analyse::newbieFinishSaveVideo() { event("newbie_finish_save_video"); }
void Analyse::failSaveVideo() { event("fail_save_video", "未完成保存视频"); }
void Analyse::firstFailSaveVideo() { event("first_fail_save_video"); }
void Analyse::newbieFailSaveVideo() { event("newbie_fail_save_video"); }
void Analyse::replayVideo() { event("replay_video"); }

void Analyse::startShareContent(const std::string& content) { event("start_share_content", content); }
void Analyse::firstStartShareContent(const std::string& content) { event("first_start_share_content", content); }
void Analyse::newbieStartShareContent(const std::string& content) { event("newbie_start_share_content", content); }
void Analyse::finishShareContent(const std::string& content) { event("finish_share_content", content); }
void Analyse::firstFinishShareContent(const std::string& content) { event("first_finish_share_content", content); }
void Analyse::newbieFinishShareContent(const std::string& content) { event("newbie_finish_share_content", content); }
void Analyse::startShareChannel(const std::string& content, const std::string& channel)
{
    // The channel goes first in the label, the reverse of the parameter order: content "video" and
    // channel "weibo" give "weibo-video". Both are strings, so the compiler does not notice
    // swapped arguments. The other five share-channel methods do the same.
    event("start_share_channel", pair(channel, content));
}
void Analyse::firstStartShareChannel(const std::string& content, const std::string& channel)
{
    event("first_start_share_channel", pair(channel, content));
}
void Analyse::newbieStartShareChannel(const std::string& content, const std::string& channel)
{
    event("newbie_start_share_channel", pair(channel, content));
}
void Analyse::finishShareChannel(const std::string& content, const std::string& channel)
{
    event("finish_share_channel", pair(channel, content));
}
void Analyse::firstFinishShareChannel(const std::string& content, const std::string& channel)
{
    event("first_finish_share_channel", pair(channel, content));
}
void Analyse::newbieFinishShareChannel(const std::string& content, const std::string& channel)
{
    event("newbie_finish_share_channel", pair(channel, content));
}

// Here too the main click events have a fixed label, and their first_ and newbie_ variants have
// none.
void Analyse::clickPlayAgain() { event("click_play_again", "点击_再玩一次"); }
void Analyse::firstClickPlayAgain() { event("first_click_play_again"); }
void Analyse::newbieClickPlayAgain() { event("newbie_click_play_again"); }
void Analyse::clickBackHomepage() { event("click_back_homepage", "点击_返回首页"); }
void Analyse::newbieClickBackHomepage() { event("newbie_click_back_homepage"); }
void Analyse::clickShare() { event("click_share", "点击_分享按钮"); }
void Analyse::firstClickShare() { event("first_click_share"); }
void Analyse::newbieClickShare() { event("newbie_click_share"); }

void Analyse::promptUpdateCards() { event("prompt_update_cards"); }
void Analyse::startUpdateCards() { event("start_update_cards"); }
void Analyse::finishUpdateCards() { event("finish_update_cards"); }
void Analyse::showAd(const std::string& word) { event("ad_shown", word); }
void Analyse::startUpload(int shareWay, bool isPublic)
{
    // TQShareWayWeibo with isPublic true gives the label "微博-公开".
    event("start_upload", pair(shareWayName(shareWay), isPublic ? "公开" : "不公开"));
}
void Analyse::finishUpload(int shareWay, int uploadState)
{
    // TQShareWayWeibo with TQUploadStateFailed gives "微博-上传失败". The share way comes first, as in
    // startUpload, so both events can be grouped by it.
    event("finish_upload", pair(shareWayName(shareWay), uploadStateName(uploadState)));
}

void Analyse::clickStartGame() { event("click_start_game", "点击_开始游戏"); }
// The event name is spelled differently from the method, so searching for one does not find the
// other.
void Analyse::clickRecommed() { event("click_recommend", "点击_推荐给好友"); }
void Analyse::clickFavorableComment() { event("click_favorable_comment", "点击_去给好评"); }
void Analyse::clickFeedback() { event("click_feedback", "点击_问题反馈"); }
void Analyse::clickResultAdVideoNext() { event("click_result_AdVideo_next", "点击_视频广告弹框_继续"); }
void Analyse::adResultVideoLayer() { event("ad_result_videoLayer", "结束界面_视频广告弹框"); }
void Analyse::adResultVideo() { event("ad_result_video", "结束界面_视频广告"); }
void Analyse::clickMoreInfo() { event("click_more_info", "点击_更多信息"); }
void Analyse::clickShareWechatFriends() { event("click_share_wechat_friends", "点击_分享到微信好友"); }
void Analyse::clickShareWechatMoments() { event("click_share_wechat_moments", "点击_分享到微信朋友圈"); }
void Analyse::clickShareSinaWeibo() { event("click_share_sina_weibo", "点击_分享到新浪微博"); }
void Analyse::clickShareVindaroFeeds() { event("click_share_vindaro_feeds", "点击_分享到友聚动态"); }
void Analyse::clickShareContentVideo() { event("click_share_content_video", "点击_分享内容_视频"); }
void Analyse::clickShareContentPrivity() { event("click_share_content_privity", "点击_分享内容_默契度"); }

void Analyse::vindaroMissionUnlock(int step)
{
    // The step becomes part of the event name and not a label, so each step is an event of its
    // own: 3 gives "vindaro_mission_3_unlock".
    std::string name = "vindaro_mission_" + std::to_string(step) + "_unlock";
    // The name is a local string; its pointer stays valid for the length of this call.
    event(name.c_str());
}
void Analyse::vindaroMissionInviteUnlock() { event("vindaro_mission_invite_unlock"); }
void Analyse::jumpToVindaroEvent(const std::string& label) { event("jump_to_vindaro_event", label); }

void Analyse::newbieStartTutorialVideo() { event("newbie_start_tutorial_video"); }
void Analyse::firstStartTutorialVideo() { event("first_start_tutorial_video"); }
void Analyse::newbieFinishTutorialVideo(bool watched)
{
    // The label for a watched video differs from the one in firstFinishTutorialVideo, "完成" here
    // and "看完" there, so a query over both events has to look for both words. The label for a
    // skipped video is the same.
    event("newbie_finish_tutorial_video", watched ? "完成" : "跳过");
}
void Analyse::firstFinishTutorialVideo(bool watched)
{
    event("first_finish_tutorial_video", watched ? "看完" : "跳过");
}
void Analyse::newbieClickPullStarVideo() { event("newbie_click_pull_star_video"); }
void Analyse::newbiePlayStarVideo() { event("newbie_play_star_video"); }
void Analyse::startPlayStarVideo(const std::string& label) { event("start_play_star_video", label); }
void Analyse::clickPullStarVideo() { event("click_pull_star_video", "点击_拉开明星视频"); }
void Analyse::promptMissionCard(const std::string& label) { event("prompt_mission_card", label); }
void Analyse::startUnlockMissionCard(const std::string& label) { event("start_unlock_mission_card", label); }
void Analyse::finishUnlockMissionCard(const std::string& label) { event("finish_unlock_mission_card", label); }
void Analyse::playTrial(const std::string& label) { event("play_trial", label); }
