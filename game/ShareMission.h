#pragma once

#include "engine/base/Ref.h"

#include <string>

class ShareMissionDelegate;

// Unlocks a deck once the player, after accepting the mission, shares a
// round's video or rapport picture to WeChat moments. Which mission and its
// status live in the player's save.
class ShareMission : public engine::Ref {
public:
    [[nodiscard]] static ShareMission* create();

    [[nodiscard]] virtual bool init();
    // Not owned.
    virtual ShareMissionDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(ShareMissionDelegate* delegate) { m_delegate = delegate; }
    // Accepts an open mission or claims a finished one.
    virtual void doCurrentMission();

    std::string getMissionTitle() const;
    std::string getMissionDescription() const;
    void accpectCurrentMission();
    void finishCuerrentMission();
    void submitCurrentMission();
    void nextMission();
    bool allMissionFinished() const;
    int getCurrentMissionStatus() const;
    // A share succeeded (kind 1: to moments); the text to show.
    std::string onShareSuccess(int kind, int other);

private:
    ShareMissionDelegate* m_delegate = nullptr;
};
