#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "video/FaceRecognizerDelegate.h"

#include <vector>

namespace engine {
class GLProgram;
class Node;
class RenderTexture;
}
class FaceRecognizer;
class PreviewLayer;
class VideoAvatarLayer;

// Turns each camera frame of a round into one picture of the video: the
// camera picture, the avatar layer and the overlay drawn off screen at the
// camera frame size and read back as blue-green-red-alpha rows, top row
// first. It also takes the round's still picture on request, runs the face
// pass after each frame and turns "record_LastFrame" into the stop flag.
class VideoRender : public engine::Ref, public FaceRecognizerDelegate {
public:
    [[nodiscard]] static VideoRender* create();
    ~VideoRender() override;
    [[nodiscard]] virtual bool init();

    virtual PreviewLayer* getPreview() const { return m_preview; }
    virtual void setPreview(PreviewLayer* preview);
    // The round's overlay (an OverlayLayer), hidden on screen.
    virtual engine::Node* getOverlay() const { return m_overlay; }
    virtual void setOverlay(engine::Node* overlay);
    virtual VideoAvatarLayer* getAnimateLayer() const { return m_animateLayer; }
    virtual void setAnimateLayer(VideoAvatarLayer* layer);
    virtual engine::GLProgram* getProgram() const { return m_program; }
    virtual void setProgram(engine::GLProgram* program);
    virtual engine::RenderTexture* getRenderTexture() const { return m_renderTexture; }
    virtual void setRenderTexture(engine::RenderTexture* texture);
    virtual bool getIsNeedTakePhoto() const { return m_isNeedTakePhoto; }
    virtual void setIsNeedTakePhoto(bool take) { m_isNeedTakePhoto = take; }
    virtual bool getIsNeedRecordVideo() const { return m_isNeedRecordVideo; }
    virtual void setIsNeedRecordVideo(bool record) { m_isNeedRecordVideo = record; }
    virtual bool getIsStopCapture() const { return m_isStopCapture; }
    virtual void setIsStopCapture(bool stop) { m_isStopCapture = stop; }

    engine::GLProgram* getCameraProgram() const { return m_cameraProgram; }
    FaceRecognizer* getFaceRecognizer() const { return m_recognizer; }
    bool isLastFrame() const { return m_lastFrame; }

    // Composes one frame into frameBuffer ((w x h + 4) x 4 bytes at least).
    void render(unsigned char* frameBuffer);
    // A closing frame: the camera picture blurred, the overlay on top.
    void renderLastFrame(unsigned char* frameBuffer);
    // One of the avatar numbers 0..11 not drawn yet; -1 when all are.
    int randomAvatarIndex();

    void onFaceRecognized(int index, float x, float y, float size, engine::Image* picture,
                          const std::string& fileName) override;
    void onFaceRecognizeNone() override;

    VideoRender();

private:
    // The preview's place and scale in the window, kept while a frame is
    // composed at the video's size.
    struct PreviewPose {
        engine::Point position;
        float scaleX;
        float scaleY;
    };
    PreviewPose beginComposition(int w, int h);
    void endComposition(const PreviewPose& pose);
    void onLastFrame(engine::Ref* object);
    void takePhoto(int w, int h);

    engine::RefPtr<PreviewLayer> m_preview;
    engine::RefPtr<engine::Node> m_overlay;
    engine::RefPtr<VideoAvatarLayer> m_animateLayer;
    engine::RefPtr<engine::GLProgram> m_program;
    engine::RefPtr<engine::GLProgram> m_cameraProgram;
    engine::RefPtr<engine::RenderTexture> m_renderTexture;
    engine::RefPtr<FaceRecognizer> m_recognizer;
    bool m_isNeedTakePhoto = false;
    bool m_isNeedRecordVideo = true;
    bool m_isStopCapture = false;
    bool m_lastFrame = false;
    std::vector<int> m_avatarNumbers;
};
