#pragma once

#include <string>

// Where a video went, in the upload labels.
enum TQShareWay : int {
    TQShareWayVinDaroChat = 0,
    TQShareWayVinDaroFeeds = 1,
    TQShareWayWechatChat = 2,
    TQShareWayWechatMoments = 3,
    TQShareWayWeibo = 4,
};

enum TQUploadState : int {
    TQUploadStateFailed = -1,
    TQUploadStateSucceeded = 1,
    TQUploadStateCancelled = 2,
};

// The game's funnel, level, saving, sharing, upload and click events, with
// their names and labels in one place. The callers decide when: the
// "first_" forms behind their screen's first-time flag, the "newbie_" forms
// while the player's first run lasts.
class Analyse {
public:
    static Analyse* shared();

    Analyse() = default;
    virtual ~Analyse() = default;
    Analyse(const Analyse&) = delete;
    Analyse& operator=(const Analyse&) = delete;

    [[nodiscard]] virtual bool init();
    bool isReady() const { return m_ready; }

    // The callers' once-per-installation rule for the "first_" forms: true
    // the first time, when the user-default flag is still false; the flag is
    // then set and flushed.
    static bool takeFirstTimeFlag(const char* flagKey);

    // "友聚会话", "友聚动态", "微信会话", "朋友圈", "微博", else "其他".
    static const char* shareWayName(int way);
    // "成功上传", "取消上传", "上传失败", else "未知".
    static const char* uploadStateName(int state);

    // --- funnel ---
    void launchGame();
    void firstLaunch();
    void newbieLaunchGame();
    void enterGame();
    void enterCardSelecting();
    void firstEnterCardSelecting();
    void newbieEnterCardSelecting();
    void enterCardInstruction();
    void firstEnterCardInstruction();
    void newbieEnterCardInstruction();

    // --- levels (label: the deck name) ---
    void startLevel(const std::string& deck);
    void firstStartLevel(const std::string& deck);
    void newbieStartLevel(const std::string& deck);
    void finishLevel(const std::string& deck);
    void firstFinishLevel(const std::string& deck);
    void newbieFinishLevel(const std::string& deck);
    void failLevel(const std::string& deck);
    void firstFailLevel(const std::string& deck);
    void newbieFailLevel(const std::string& deck);
    void startTrailLevel(const std::string& deck);
    void finishTrailLevel(const std::string& deck);
    void failTrailLevel(const std::string& deck);
    void enterResult(const std::string& deck);

    // --- timed ---
    void begin_finishGameLevel(const std::string& deck);
    void end_finishGameLevel(const std::string& deck);
    void begin_failGameLevel(const std::string& deck);
    void end_failGameLevel(const std::string& deck);
    void newbie_begin_finishGameLevel();
    void newbie_end_finishGameLevel();
    void newbie_begin_failGameLevel();
    void newbie_end_failGameLevel();
    void begin_stayCardSelecting();
    void end_stayCardSelecting();
    void begin_newbieStayCardSelecting();
    void end_newbieStayCardSelecting();
    void begin_stayResultView();
    void end_stayResultView();
    void begin_newbieStayResultView();
    void end_newbieStayResultView();

    // --- saving and replay ---
    void startSaveVideo();
    void firstStartSaveVideo();
    void newbieStartSaveVideo();
    void finishSaveVideo();
    void firstFinishSaveVideo();
    void newbieFinishSaveVideo();
    void failSaveVideo();
    void firstFailSaveVideo();
    void newbieFailSaveVideo();
    void replayVideo();

    // --- sharing (channel labels read "channel-content") ---
    void startShareContent(const std::string& content);
    void firstStartShareContent(const std::string& content);
    void newbieStartShareContent(const std::string& content);
    void finishShareContent(const std::string& content);
    void firstFinishShareContent(const std::string& content);
    void newbieFinishShareContent(const std::string& content);
    void startShareChannel(const std::string& content, const std::string& channel);
    void firstStartShareChannel(const std::string& content, const std::string& channel);
    void newbieStartShareChannel(const std::string& content, const std::string& channel);
    void finishShareChannel(const std::string& content, const std::string& channel);
    void firstFinishShareChannel(const std::string& content, const std::string& channel);
    void newbieFinishShareChannel(const std::string& content, const std::string& channel);

    // --- result screen buttons ---
    void clickPlayAgain();
    void firstClickPlayAgain();
    void newbieClickPlayAgain();
    void clickBackHomepage();
    void newbieClickBackHomepage();
    void clickShare();
    void firstClickShare();
    void newbieClickShare();

    // --- updates, sponsored words, uploads ---
    void promptUpdateCards();
    void startUpdateCards();
    void finishUpdateCards();
    void showAd(const std::string& word);
    void startUpload(int shareWay, bool isPublic);
    void finishUpload(int shareWay, int uploadState);

    // --- clicks ---
    void clickStartGame();
    void clickRecommed();
    void clickFavorableComment();
    void clickFeedback();
    void clickResultAdVideoNext();
    void adResultVideoLayer();
    void adResultVideo();
    void clickMoreInfo();
    void clickShareWechatFriends();
    void clickShareWechatMoments();
    void clickShareSinaWeibo();
    void clickShareVindaroFeeds();
    void clickShareContentVideo();
    void clickShareContentPrivity();

    // --- partner-service missions ---
    void vindaroMissionUnlock(int step);
    void vindaroMissionInviteUnlock();
    void jumpToVindaroEvent(const std::string& label);

    // --- tutorial video, star video, mission decks, trial ---
    void newbieStartTutorialVideo();
    void firstStartTutorialVideo();
    void newbieFinishTutorialVideo(bool watched);
    void firstFinishTutorialVideo(bool watched);
    void newbieClickPullStarVideo();
    void newbiePlayStarVideo();
    void startPlayStarVideo(const std::string& label);
    void clickPullStarVideo();
    void promptMissionCard(const std::string& label);
    void startUnlockMissionCard(const std::string& label);
    void finishUnlockMissionCard(const std::string& label);
    void playTrial(const std::string& label);

private:
    bool m_ready = false;
};
