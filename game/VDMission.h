#pragma once

#include "game/TQSMSDelegate.h"
#include "game/TQVinDaroDelegate.h"

#include "engine/base/Ref.h"

#include <string>

class VDMissionDelegate;

// Four tasks on the partner messaging service that unlock a deck: authorise
// the game, join its group, share its picture to the timeline, invite a
// friend by SMS (or follow the public account). The step reached is kept in
// the player's save.
class VDMission : public engine::Ref, public TQVinDaroDelegate, public TQSMSDelegate {
public:
    [[nodiscard]] static VDMission* create();
    VDMission() = default;
    ~VDMission() override;

    // Becomes the listener of the partner and SMS bridges.
    [[nodiscard]] virtual bool init();
    // Not owned.
    virtual VDMissionDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(VDMissionDelegate* delegate) { m_delegate = delegate; }

    void onAuthResult(bool granted) override;
    void onShareSuccess() override;
    void onShareFail() override;
    // The bridge's native share results do not complete a step.
    void onCommShareSuccess() override {}
    void onCommShareFail() override {}
    void onCommShareCancel() override {}
    void onMessageSent() override;
    void onMessageCancled() override;
    void onMessageFailed() override;

    std::string getMissionTitle() const;
    std::string getMissionDescription() const;
    bool allMissionFinished() const;
    void doCurrentMission();
    void nextMission();

private:
    static int step();
    void succeed();
    void fail();
    void needApp();

    VDMissionDelegate* m_delegate = nullptr;
};
