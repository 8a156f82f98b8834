#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {
class Node;
}
class PreviewLayer;
class VideoAvatarLayer;
class VideoRecorderAndroid;
class VideoRender;

// The one receiver of the Java side's camera frames and microphone buffers.
// Every frame refreshes the preview; while recording is not paused it is
// also composed, read back and encoded, and the microphone goes to the same
// recorder. One mutex is held across every recorder write and the finishing.
class CaptureManager : public engine::Ref {
public:
    static constexpr const char* kGameActivity = "com/pelmarigons/tumblequiz/GameActivity";
    static constexpr const char* kNativeClass = "com/pelmarigons/tumblequiz/CaptureManagerAndroid";
    static constexpr const char* kNoCameraText =
        "您的手机由于没有前置摄像头，无法拍摄视频，但您可以正常游戏，请谅解！";

    static CaptureManager* shared();
    ~CaptureManager() override;
    [[nodiscard]] virtual bool init();

    virtual PreviewLayer* getPreview() const { return m_preview; }
    virtual void setPreview(PreviewLayer* preview);
    // The round's overlay (an OverlayLayer).
    virtual engine::Node* getOverlay() const { return m_overlay; }
    virtual void setOverlay(engine::Node* overlay);
    // The round's avatar layer (an AnimationLayer).
    virtual VideoAvatarLayer* getAnimateLayer() const { return m_animateLayer; }
    virtual void setAnimateLayer(VideoAvatarLayer* layer);
    virtual bool getIsPaused() const { return m_isPaused; }
    virtual void setIsPaused(bool paused) { m_isPaused = paused; }
    virtual bool getIsCaptureAvailable() const { return m_isCaptureAvailable; }
    virtual void setIsCaptureAvailable(bool available) { m_isCaptureAvailable = available; }

    bool start();
    void stop();
    void pauseRecording() { setIsPaused(true); }
    void resumeRecording() { setIsPaused(false); }
    void takePhoto();
    void onCaptureVideo(const unsigned char* pixels, std::size_t length, std::uint32_t timeMs);
    // One microphone buffer of `length` bytes.
    void onCaptureAudio(const unsigned char* samples, std::size_t length);
    // The Java side has no usable camera: the message once, then none.
    void onCaptureInitFailed();
    void noUseCapture() { setIsCaptureAvailable(false); }

    bool isStarted() const { return m_started; }
    VideoRender* getRender() const { return m_render; }
    VideoRecorderAndroid* getRecorder() const { return m_recorder; }
    const std::vector<unsigned char>& getFrameBuffer() const { return m_frameBuffer; }

protected:
    CaptureManager();

private:
    engine::RefPtr<PreviewLayer> m_preview;
    engine::RefPtr<engine::Node> m_overlay;
    engine::RefPtr<VideoAvatarLayer> m_animateLayer;
    bool m_isPaused = false;
    bool m_isCaptureAvailable = true;

    engine::RefPtr<VideoRender> m_render;
    engine::RefPtr<VideoRecorderAndroid> m_recorder;
    std::vector<unsigned char> m_frameBuffer;
    bool m_started = false;
    std::mutex m_recorderMutex;
};
