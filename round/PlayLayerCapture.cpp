// The round screen's side of the camera capture: handing over its layers,
// the recording's pauses, the still picture, the face-detection window, the
// end of the recording and the word-time file.
#include "round/PlayLayer.h"

#include "round/AnimationLayer.h"
#include "round/OverlayLayer.h"

#include "video/CaptureManager.h"
#include "video/PreviewLayer.h"
#include "video/VideoManager.h"

#include "framework/QMArray.h"
#include "framework/QMData.h"
#include "framework/QMFunctions.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/platform/NotificationCenter.h"
#include "ui/CallLambda.h"

#include <cstdint>
#include <filesystem>

using namespace engine;

bool PlayLayer::_startCapture(Node* preview, OverlayLayer* overlay, AnimationLayer* avatarLayer)
{
    // The last round's still picture must not stand for this round's video
    // when no new one is taken.
    std::error_code error;
    std::filesystem::remove(VideoManager::videoImgPath(), error);
    CaptureManager* capture = CaptureManager::shared();
    capture->setPreview(dynamic_cast<PreviewLayer*>(preview));
    capture->setOverlay(overlay);
    // The teach mode films without avatars.
    if (avatarLayer)
        capture->setAnimateLayer(avatarLayer);
    capture->pauseRecording();
    return capture->start();
}

void PlayLayer::_resumeRecording() { CaptureManager::shared()->resumeRecording(); }

void PlayLayer::_takePhoto() { CaptureManager::shared()->takePhoto(); }

void PlayLayer::_runFaceDetectNotices()
{
    // An action of the screen, so a screen removed early posts neither.
    runAction(Sequence::create(
        DelayTime::create(1.1f),
        CallLambda::create([] { NotificationCenter::getInstance()->postNotification("facedetect_Start"); }),
        DelayTime::create(2.5f),
        CallLambda::create([] { NotificationCenter::getInstance()->postNotification("facedetect_End"); })));
}

void PlayLayer::_recordWordTime()
{
    if (!m_wordTimes || !m_wordTimes->m_array)
        return;
    const std::uint32_t elapsed = QMGetCurrentTimeMS() - m_readyTime;
    QMData* number = new QMData(elapsed / 1000.0);
    m_wordTimes->m_array->addObject(number);
    number->release();
}

void PlayLayer::_saveStillPicture() { VideoManager::shared()->saveImg(); }

void PlayLayer::_recordLastFrame() { NotificationCenter::getInstance()->postNotification("record_LastFrame"); }

void PlayLayer::_stopCapture() { CaptureManager::shared()->stop(); }

void PlayLayer::_writeWordTimes()
{
    if (m_wordTimes)
        QMDataDumpToFile(VideoManager::videoSliceTimePath(), m_wordTimes, nullptr);
}
