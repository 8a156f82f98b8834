#pragma once

#include "engine/scene/Sprite.h"

namespace engine {
class GLProgram;
}
class GameProgressBar;

// The full-window layer above the camera preview with the timer bar and the
// friends' avatars. It is drawn as it is on screen and, around each recorded
// frame, switched into its video form: upside down on the frame's area with
// the recording program on every node.
class AnimationLayer : public engine::Sprite {
public:
    static AnimationLayer* create();
    AnimationLayer() = default;
    ~AnimationLayer() override;
    bool init() override;

    virtual GameProgressBar* getProgressBar() const { return m_progressBar; }
    virtual void setProgressBar(GameProgressBar* bar);

    void addAvatar(engine::Node* node);
    void setProgressBarLenth(float seconds);
    void setShaderProgramAll(engine::Node* node, engine::GLProgram* program);

    void beforeRender();
    void afterRender();

    engine::Node* getAvatarContainer() const { return m_avatarContainer; }
    engine::GLProgram* getRecordingProgram() const { return m_recordingProgram; }

private:
    GameProgressBar* m_progressBar = nullptr;
    engine::Node* m_avatarContainer = nullptr;
    engine::GLProgram* m_recordingProgram = nullptr;
    engine::GLProgram* m_defaultProgram = nullptr;
};
