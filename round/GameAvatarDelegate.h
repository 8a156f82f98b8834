#pragma once

class GameAvatar;

// Told about every avatar that gets it as delegate, so that the round
// screen can make the avatar react to the words.
class GameAvatarDelegate {
public:
    virtual ~GameAvatarDelegate() = default;
    virtual void registerGameAvatar(GameAvatar*) {}
};
