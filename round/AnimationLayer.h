#pragma once

#include "video/VideoAvatarLayer.h"

namespace engine {
class GLProgram;
}
class GameProgressBar;

// The full-window layer above the camera preview with the timer bar and the
// friends' avatars. It is drawn as it is on screen and, around each recorded
// frame, switched into its video form: upside down on the frame's area with
// the recording program on every node.
class AnimationLayer : public VideoAvatarLayer {
public:
    [[nodiscard]] static AnimationLayer* create();
    AnimationLayer() = default;
    ~AnimationLayer() override;
    [[nodiscard]] bool init() override;

    virtual GameProgressBar* getProgressBar() const { return m_progressBar; }
    virtual void setProgressBar(GameProgressBar* bar);

    void addAvatar(engine::Node* node);
    void setProgressBarLenth(float seconds);
    void setShaderProgramAll(engine::Node* node, engine::GLProgram* program);

    void beforeRender() override;
    void afterRender() override;
    // The faces the composer found (AnimationLayerFaces.cpp).
    void placeFaceAvatar(int index, float x, float y, float size, engine::Image* picture,
                         const std::string& fileName) override;
    void placeDefaultAvatar() override;

    engine::Node* getAvatarContainer() const { return m_avatarContainer; }
    engine::GLProgram* getRecordingProgram() const { return m_recordingProgram; }

private:
    engine::RefPtr<GameProgressBar> m_progressBar;
    engine::Node* m_avatarContainer = nullptr;
    engine::RefPtr<engine::GLProgram> m_recordingProgram;
    engine::GLProgram* m_defaultProgram = nullptr;
};
