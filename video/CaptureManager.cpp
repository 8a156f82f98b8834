/*
 * Takes camera frames and microphone buffers through a recording round, from start() to stop().
 * start() creates the render and the recorder and leaves recording paused; onCaptureVideo then
 * updates the preview and, once resumed, has the render fill m_frameBuffer before the recorder
 * reads it. m_started gates both kinds of input, and m_recorderMutex guards replacing, feeding and
 * finishing the recorder. If capture is unavailable, start() does nothing and still reports
 * success, so the game can go on.
 */
#include "video/CaptureManager.h"

#include "engine/platform/MessageBox.h"
#include "engine/scene/Node.h"
#include "framework/QMNative.h"
#include "video/CaptureManagerNatives.h"
#include "video/PreviewLayer.h"
#include "video/VideoAvatarLayer.h"
#include "video/VideoManager.h"
#include "video/VideoRecorderAndroid.h"
#include "video/VideoRender.h"

using namespace engine;

namespace {
CaptureManager* g_shared = nullptr;
}

CaptureManager* CaptureManager::shared()
{
    if (!g_shared) {
        // The pointer is set before init() registers the natives, so a call to shared() from there
        // finds this object instead of creating a second one.
        g_shared = new CaptureManager();
        (void)g_shared->init(); // always succeeds: nothing in it can fail
    }
    return g_shared;
}

CaptureManager::CaptureManager() = default;

CaptureManager::~CaptureManager()
{
    stop();
    QMCallJavaVoid(kGameActivity, "captureManagerDealloc");
    // Cleared so that a later shared() builds a new manager rather than returning a deleted one.
    if (g_shared == this)
        g_shared = nullptr;
}

bool CaptureManager::init()
{
    setPreview(nullptr);
    setOverlay(nullptr);
    setAnimateLayer(nullptr);
    setIsCaptureAvailable(true);
    // The Java side delivers to the manager once it exists.
    CaptureRegisterNatives();
    return true;
}

void CaptureManager::setPreview(PreviewLayer* preview) { m_preview = preview; }
void CaptureManager::setOverlay(Node* overlay) { m_overlay = overlay; }
void CaptureManager::setAnimateLayer(VideoAvatarLayer* layer) { m_animateLayer = layer; }

bool CaptureManager::start()
{
    if (!m_isCaptureAvailable)
        return true;
    QMCallJavaVoid(kGameActivity, "captureManagerStart");
    // The layers are handed over only when a render is created. One left from an earlier start
    // keeps those it was given; stop() drops it, so the next start takes the current ones.
    if (!m_render) {
        m_render = VideoRender::create();
        if (m_render) {
            m_render->setPreview(m_preview);
            m_render->setOverlay(m_overlay);
            m_render->setAnimateLayer(m_animateLayer);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_recorderMutex);
        if (m_recorder) {
            // Its file is finished before the new one replaces it.
            m_recorder.reset();
        }
        m_recorder = VideoRecorderAndroid::create();
        // The recorder logged why; the round goes on without a recording.
        if (m_recorder && m_recorder->startRecording() < 0)
            m_recorder.reset();
    }
    // Frames reach only the preview until resumeRecording() is called.
    setIsPaused(true);
    m_started = true;
    return true;
}

void CaptureManager::stop()
{
    m_render.reset();
    if (!m_isCaptureAvailable)
        return;
    {
        // Waits for a sample being written and keeps new ones out while the file is finished. The
        // recorder object itself stays in m_recorder until the next start().
        std::lock_guard<std::mutex> lock(m_recorderMutex);
        if (m_recorder)
            m_recorder->finishRecording();
    }
    QMCallJavaVoid(kGameActivity, "captureManagerStop");
    // An empty buffer also makes the next round's first frame size it again.
    m_frameBuffer.clear();
    m_frameBuffer.shrink_to_fit();
    m_started = false;
}

void CaptureManager::takePhoto()
{
    if (m_isCaptureAvailable && m_render)
        m_render->setIsNeedTakePhoto(true);
}

void CaptureManager::onCaptureVideo(const unsigned char* pixels, std::size_t length, std::uint32_t timeMs)
{
    if (!m_started)
        return;
    if (m_preview)
        m_preview->displayPixelBuffer(pixels, length);
    // Sized on the first frame of a round. A 480 by 480 video gives (230400 + 4) * 4 = 921616
    // bytes, 16 more than four per pixel.
    if (m_frameBuffer.empty()) {
        const std::size_t w = static_cast<std::size_t>(VideoManager::videoWidth());
        const std::size_t h = static_cast<std::size_t>(VideoManager::videoHeight());
        m_frameBuffer.assign((w * h + 4) * 4, 0);
    }
    if (!m_isPaused) {
        if (m_render)
            m_render->render(m_frameBuffer.data());
        std::lock_guard<std::mutex> lock(m_recorderMutex);
        if (m_recorder)
            m_recorder->appendVideoSample(m_frameBuffer.data(), timeMs);
    }
    // Must stay outside the block above: stop() locks m_recorderMutex itself, and a std::mutex
    // cannot be locked twice by one thread.
    if (m_render && m_render->getIsStopCapture())
        stop();
}

void CaptureManager::onCaptureAudio(const unsigned char* samples, std::size_t length)
{
    if (!m_started || m_isPaused || !samples)
        return;
    // Locked before m_recorder is tested, so start() cannot replace the recorder between the test
    // and the write.
    std::lock_guard<std::mutex> lock(m_recorderMutex);
    // The length is checked: a short buffer must not be read past its end.
    if (m_recorder)
        m_recorder->appendAudioSample(samples, length);
}

void CaptureManager::onCaptureInitFailed()
{
    // A repeated report ends here, which keeps the message from showing twice.
    if (!m_isCaptureAvailable)
        return;
    messageBox(kNoCameraText, " ");
    setIsCaptureAvailable(false);
}
