#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class VideoFileDecoder;

// The phone's front camera and microphone on this machine. While started it
// delivers RGBA camera frames of the configured size (a synthetic scene, or
// a picture or video file decoded with FFmpeg) with their time in ms, and
// microphone buffers of interleaved 16-bit stereo (a synthetic tone), to the
// program's natives of CaptureManagerAndroid on the main loop.
class DesktopCamera {
public:
    static constexpr const char* kNativeClass = "com/pelmarigons/tumblequiz/CaptureManagerAndroid";
    static constexpr int kSampleRate = 44100;

    DesktopCamera(int width, int height);
    ~DesktopCamera();
    DesktopCamera(const DesktopCamera&) = delete;
    DesktopCamera& operator=(const DesktopCamera&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // A picture or video file to film instead of the synthetic scene; false
    // (and the scene stays) when it cannot be decoded.
    bool setSource(const std::string& path);
    // Stereo samples per microphone buffer (the recorder's audio frame).
    void setAudioFrameSamples(int samples) { m_audioSamples = samples > 0 ? samples : 1024; }
    int audioFrameSamples() const { return m_audioSamples; }
    // With real time off nothing is delivered on its own; deliverFrame() and
    // deliverAudio() post one each, and each frame is 40 ms after the last
    // (tests).
    void setRealTime(bool realTime) { m_realTime = realTime; }
    // Films by another clock (ms, e.g. the engine's when it runs on a fixed
    // step): no thread of its own; pump() delivers the frames and samples
    // due by that clock, so a recording lasts as long as the clock ran
    // however fast the machine is. An empty clock goes back to real time.
    void setClock(std::function<std::uint32_t()> nowMs);
    // Called once per engine frame (on the thread that runs the engine).
    void pump();

    void start();
    void stop();
    bool isStarted() const { return m_started.load(); }

    // Posts one camera frame / microphone buffer now (while started).
    void deliverFrame();
    void deliverAudio();
    // The next frame's pixels (w x h x 4 RGBA bytes) without posting it.
    std::vector<std::uint8_t> nextFrame();

private:
    void run();
    std::uint32_t elapsedMs() const;
    std::uint32_t frameTime();
    void drawScene(std::vector<std::uint8_t>& rgba, std::uint32_t timeMs) const;

    int m_width;
    int m_height;
    int m_audioSamples = 1024;
    bool m_realTime = true;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_running{false};
    std::thread m_worker;
    std::chrono::steady_clock::time_point m_startTime;
    std::function<std::uint32_t()> m_clock;
    std::uint32_t m_clockStart = 0;
    std::mutex m_mutex;
    std::unique_ptr<VideoFileDecoder> m_decoder;
    std::int64_t m_sampleCount = 0;
    std::uint32_t m_framesDelivered = 0;
};

} // namespace host
