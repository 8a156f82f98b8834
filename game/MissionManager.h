#pragma once

#include "engine/base/Ref.h"

// Mission counters, each kept as the user-default integer of its name. The
// daily ones go back to 0 when a new day begins. Adders and setters change
// memory only; save() writes them.
class MissionManager : public engine::Ref {
public:
    static MissionManager* getInstance();
    // Forgets the instance (tests); it stops observing notifications.
    static void destroyInstance();

    // Zeroes the counters in memory.
    void init();
    void load();
    void save();
    // "FinishedLevelNum", "FriendFaceNum", "LaunchedNum", "SharedNum" and
    // "RemondedNum" := 0, stored and flushed. The sender is ignored (it is
    // the midnight notification's object).
    void resetDailyMission(engine::Ref* sender);
    // Has "NotificationReachZeroHour" call resetDailyMission.
    void observeReachZeroHour();

    int getFinishedLevelNum() const { return m_finishedLevelNum; }
    void setFinishedLevelNum(int n) { m_finishedLevelNum = n; }
    MissionManager* addFinishedLevelNum(int n) { m_finishedLevelNum += n; return this; }
    int getRightQuestionNum() const { return m_rightQuestionNum; }
    void setRightQuestionNum(int n) { m_rightQuestionNum = n; }
    MissionManager* addRightQuestionNum(int n) { m_rightQuestionNum += n; return this; }
    int getFriendFaceNum() const { return m_friendFaceNum; }
    void setFriendFaceNum(int n) { m_friendFaceNum = n; }
    MissionManager* addFriendFaceNum(int n) { m_friendFaceNum += n; return this; }
    int getLaunchedNum() const { return m_launchedNum; }
    void setLaunchedNum(int n) { m_launchedNum = n; }
    MissionManager* addLaunchedNum(int n) { m_launchedNum += n; return this; }
    int getSharedNum() const { return m_sharedNum; }
    void setSharedNum(int n) { m_sharedNum = n; }
    MissionManager* addSharedNum(int n) { m_sharedNum += n; return this; }
    int getUpdatedCardNum() const { return m_updatedCardNum; }
    void setUpdatedCardNum(int n) { m_updatedCardNum = n; }
    MissionManager* addUpdatedCardNum(int n) { m_updatedCardNum += n; return this; }
    int getTutorialVideoNum() const { return m_tutorialVideoNum; }
    void setTutorialVideoNum(int n) { m_tutorialVideoNum = n; }
    MissionManager* addTutorialVideoNum(int n) { m_tutorialVideoNum += n; return this; }
    int getPraiseNum() const { return m_praiseNum; }
    void setPraiseNum(int n) { m_praiseNum = n; }
    MissionManager* addPraiseNum(int n) { m_praiseNum += n; return this; }
    int getRemondedNum() const { return m_remondedNum; }
    void setRemondedNum(int n) { m_remondedNum = n; }
    MissionManager* addRemondedNum(int n) { m_remondedNum += n; return this; }

private:
    struct Counter {
        const char* key;
        int MissionManager::*value;
        bool daily;
    };
    static const Counter kCounters[9];

    MissionManager() = default;

    int m_finishedLevelNum = 0;
    int m_rightQuestionNum = 0;
    int m_friendFaceNum = 0;
    int m_launchedNum = 0;
    int m_sharedNum = 0;
    int m_updatedCardNum = 0;
    int m_tutorialVideoNum = 0;
    int m_praiseNum = 0;
    int m_remondedNum = 0;
};
