#pragma once

// Listener of the share mission.
class ShareMissionDelegate {
public:
    virtual ~ShareMissionDelegate() = default;
    virtual void onMissionAccepted() = 0;
    virtual void onMissionSubmitted() = 0;
};
