/*
 * Passes named screen, button and result events to the QMUmeng singleton, asking the Player
 * singleton each time whether the first-run form is due as well. The one-shot methods go through
 * log, which picks the names and the labelled or unlabelled call; the counting ones first turn
 * their number into text. The two timed methods bypass log, because they open and close one event
 * under the same name and have to be called as a pair, begin before end.
 */
#include "game/Analysis.h"

#include "game/Player.h"

#include "framework/QMUmeng.h"

#include <string>

namespace {

// Asked afresh for every event, not cached, so a change in the player's flag takes hold with the
// next event.
bool newbie() { return Player::shared()->isFirstTimeLaunch(); }

// Returns an owning string, so whoever passes its c_str() on must keep it alive through the call:
// log uses a local, the timed methods a temporary that lasts to the end of the statement.
std::string newbieName(const char* name) { return std::string("newbie_") + name; }

} // namespace

Analysis* Analysis::getInstance()
{
    // Created on the first call and not deleted here. The event methods are static and work
    // without it.
    static Analysis* instance = new Analysis();
    return instance;
}

// A null label selects the call without a label, while an empty string still counts as one. In the
// first run, log("result_count_3combo", "2") sends newbie_result_count_3combo and then
// result_count_3combo, both labelled 2.
void Analysis::log(const char* name, const char* label)
{
    QMUmeng* umeng = QMUmeng::shared();
    if (newbie()) {
        std::string first = newbieName(name);
        if (label)
            umeng->logEvent(first.c_str(), label);
        else
            umeng->logEvent(first.c_str());
    }
    // Reached in the first run too, as the block above does not return, so the plain event counts
    // new and returning players alike.
    if (label)
        umeng->logEvent(name, label);
    else
        umeng->logEvent(name);
}

// The literal, not the method name, is what gets sent: renaming a method leaves its event
// unchanged, while editing the literal logs a different event.
void Analysis::cover_enter_game() { log("cover_enter_game"); }
void Analysis::cover_play_tutorial_video() { log("cover_play_tutorial_video"); }
void Analysis::cover_play_wonderful_video() { log("cover_play_wonderful_video"); }
void Analysis::cover_feedback() { log("cover_feedback"); }
void Analysis::cover_praise() { log("cover_praise"); }
void Analysis::cover_up_arrow() { log("cover_up_arrow"); }
void Analysis::cover_game_setting() { log("cover_game_setting"); }
void Analysis::cover_sound_effect_switch() { log("cover_sound_effect_switch"); }
void Analysis::cover_game_credits() { log("cover_game_credits"); }
void Analysis::cover_submit_questions() { log("cover_submit_questions"); }
void Analysis::cover_recommended() { log("cover_recommended"); }
void Analysis::home_show_mission() { log("home_show_mission"); }
void Analysis::home_click_video_memoirs() { log("home_click_video_memoirs"); }
void Analysis::home_click_mission() { log("home_click_mission"); }
void Analysis::home_click_pills() { log("home_click_pills"); }
void Analysis::home_click_back_cover() { log("home_click_back_cover"); }
void Analysis::home_click_movie_ad() { log("home_click_movie_ad"); }
void Analysis::home_click_movie_ktplay() { log("home_click_movie_ktplay"); }
void Analysis::home_click_unchained_people() { log("home_click_unchained_people"); }
void Analysis::home_click_normal_card() { log("home_click_normal_card"); }
void Analysis::home_click_tutorial_card() { log("home_click_tutorial_card"); }
void Analysis::home_click_random_card() { log("home_click_random_card"); }
void Analysis::home_click_custom_card() { log("home_click_custom_card"); }
void Analysis::home_click_custom_card_entrance() { log("home_click_custom_card_entrance"); }
void Analysis::home_show_update_card_prompt() { log("home_show_update_card_prompt"); }
void Analysis::home_click_update_card_prompt() { log("home_click_update_card_prompt"); }
void Analysis::update_card_click_update() { log("update_card_click_update"); }
void Analysis::custom_card_click_buy() { log("custom_card_click_buy"); }
void Analysis::random_card_click_start_game() { log("random_card_click_start_game"); }
void Analysis::tutorial_card_click_start_game() { log("tutorial_card_click_start_game"); }
void Analysis::custom_card_buy_success() { log("custom_card_buy_success"); }
void Analysis::memoirs_no_video() { log("memoirs_no_video"); }
void Analysis::memoirs_has_video() { log("memoirs_has_video"); }
void Analysis::unchained_people_no_friend() { log("unchained_people_no_friend"); }
void Analysis::unchained_people_share() { log("unchained_people_share"); }
void Analysis::unchained_people_share_success() { log("unchained_people_share_success"); }
void Analysis::mission_play_tutorial_video() { log("mission_play_tutorial_video"); }
void Analysis::mission_praise() { log("mission_praise"); }
void Analysis::mission_recommend() { log("mission_recommend"); }
void Analysis::video_detail_share_video() { log("video_detail_share_video"); }
void Analysis::video_detail_share_video_success() { log("video_detail_share_video_success"); }
void Analysis::video_detail_share_video_success_all() { log("video_detail_share_video_success_all"); }
void Analysis::video_detail_share_video_success_segment() { log("video_detail_share_video_success_segment"); }
void Analysis::video_detail_save_video() { log("video_detail_save_video"); }
void Analysis::tutorial_start() { log("tutorial_start"); }
void Analysis::tutorial_step1() { log("tutorial_step1"); }
void Analysis::tutorial_step2() { log("tutorial_step2"); }
void Analysis::tutorial_step3() { log("tutorial_step3"); }
void Analysis::tutorial_end() { log("tutorial_end"); }
void Analysis::result_show_result_view() { log("result_show_result_view"); }
void Analysis::clear_blacklist() { log("clear_blacklist"); }

// The std::to_string text is a temporary that lasts until log returns, so it covers both sends. A
// count of 0 is logged as "0", not skipped.
void Analysis::result_count_3combo(int count) { log("result_count_3combo", std::to_string(count).c_str()); }
void Analysis::result_count_4combo(int count) { log("result_count_4combo", std::to_string(count).c_str()); }
void Analysis::result_count_correct_questions(int count) { log("result_count_correct_questions", std::to_string(count).c_str()); }
void Analysis::result_count_all_questions(int count) { log("result_count_all_questions", std::to_string(count).c_str()); }
void Analysis::data_play_count_everytime(int count) { log("data_play_count_everytime", std::to_string(count).c_str()); }
void Analysis::data_current_pills(int count) { log("data_current_pills", std::to_string(count).c_str()); }

void Analysis::begin_result_gameplay_time()
{
    if (newbie())
        QMUmeng::shared()->beginEvent(newbieName("result_gameplay_time").c_str());
    QMUmeng::shared()->beginEvent("result_gameplay_time");
}

void Analysis::end_result_gameplay_time()
{
    // The flag is read again, not remembered from the begin call, so the newbie_ timing is paired
    // only if the answer is the same at both ends; the plain pair does not depend on it.
    if (newbie())
        QMUmeng::shared()->endEvent(newbieName("result_gameplay_time").c_str());
    QMUmeng::shared()->endEvent("result_gameplay_time");
}
