#pragma once

// Listener of the partner-service mission chain.
class VDMissionDelegate {
public:
    virtual ~VDMissionDelegate() = default;
    virtual void onMissionSuccess() = 0;
    virtual void onMissionFail() = 0;
    // The partner app is missing or the game is not authorised.
    virtual void onMissionNeedApp() = 0;
};
