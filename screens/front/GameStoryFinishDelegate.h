#pragma once

// Told when the intro story has ended or was skipped.
class GameStoryFinishDelegate {
public:
    virtual ~GameStoryFinishDelegate() = default;
    virtual void onFinishToMainScene() = 0;
};
