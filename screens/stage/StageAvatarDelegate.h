#pragma once

class StageAvatarDelegate {
public:
    virtual ~StageAvatarDelegate() = default;
    // The stage removes its selected avatar (the one whose buttons show).
    virtual void removeAvatar() = 0;
};
