#pragma once

// The screens' and buttons' events. During the first run every event is
// logged twice: the "newbie_" form first, then the plain one.
class Analysis {
public:
    static Analysis* getInstance();

    // One operation per event, named after it.
    static void cover_enter_game();
    static void cover_play_tutorial_video();
    static void cover_play_wonderful_video();
    static void cover_feedback();
    static void cover_praise();
    static void cover_up_arrow();
    static void cover_game_setting();
    static void cover_sound_effect_switch();
    static void cover_game_credits();
    static void cover_submit_questions();
    static void cover_recommended();
    static void home_show_mission();
    static void home_click_video_memoirs();
    static void home_click_mission();
    static void home_click_pills();
    static void home_click_back_cover();
    static void home_click_movie_ad();
    static void home_click_movie_ktplay();
    static void home_click_unchained_people();
    static void home_click_normal_card();
    static void home_click_tutorial_card();
    static void home_click_random_card();
    static void home_click_custom_card();
    static void home_click_custom_card_entrance();
    static void home_show_update_card_prompt();
    static void home_click_update_card_prompt();
    static void update_card_click_update();
    static void custom_card_click_buy();
    static void random_card_click_start_game();
    static void tutorial_card_click_start_game();
    static void custom_card_buy_success();
    static void memoirs_no_video();
    static void memoirs_has_video();
    static void unchained_people_no_friend();
    static void unchained_people_share();
    static void unchained_people_share_success();
    static void mission_play_tutorial_video();
    static void mission_praise();
    static void mission_recommend();
    static void video_detail_share_video();
    static void video_detail_share_video_success();
    static void video_detail_share_video_success_all();
    static void video_detail_share_video_success_segment();
    static void video_detail_save_video();
    static void tutorial_start();
    static void tutorial_step1();
    static void tutorial_step2();
    static void tutorial_step3();
    static void tutorial_end();
    static void result_show_result_view();
    static void clear_blacklist();

    // Label: the number as decimal text.
    static void result_count_3combo(int count);
    static void result_count_4combo(int count);
    static void result_count_correct_questions(int count);
    static void result_count_all_questions(int count);
    static void data_play_count_everytime(int count);
    static void data_current_pills(int count);

    // Timed: begun when the words start, ended when the round ends or is left.
    static void begin_result_gameplay_time();
    static void end_result_gameplay_time();

private:
    // Both forms of an event (with an optional label).
    static void log(const char* name, const char* label = nullptr);
};
