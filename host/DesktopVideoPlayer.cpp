/*
 * Stands in for playback with a timer: it reads a video's length, waits that long on the engine's
 * scheduler and then tells the program's native that the video finished. One timer object serves
 * as the scheduler target for the player's whole life, so clearing that target cancels whatever is
 * running.
 */
#include "host/DesktopVideoPlayer.h"

#include "host/MainLoop.h"

#include "engine/base/UniqueHandles.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Scheduler.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace host {

namespace {
constexpr const char* kTimerKey = "systemVideoEnd";
}

DesktopVideoPlayer::DesktopVideoPlayer() : m_timer(engine::RefPtr<Timer>::adopt(new Timer())) {}

// The scheduled callback holds this object's pointer, so it has to be removed before the object
// goes.
DesktopVideoPlayer::~DesktopVideoPlayer()
{
    if (engine::Director* director = engine::Director::getInstance())
        director->getScheduler()->unscheduleAllForTarget(m_timer.get());
}

double DesktopVideoPlayer::durationOf(const std::string& path)
{
    AVFormatContext* format = nullptr;
    if (path.empty() || avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    const engine::AVFormatInputPtr input(format);
    double seconds = -1;
    // FFmpeg gives the duration in units of 1/AV_TIME_BASE second, so 5,500,000 means 5.5 s. An
    // unknown duration is negative and leaves the result at -1.
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration > 0)
        seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    return seconds;
}

void DesktopVideoPlayer::playLocalVideo(const std::string& path, bool flag)
{
    // A path that cannot be resolved may come back empty; durationOf() then returns -1 and the
    // fallback length is used.
    const std::string full = path.empty() ? path : engine::FileUtils::getInstance()->fullPathForFilename(path);
    const double length = durationOf(full);
    const float seconds = length > 0 ? static_cast<float>(length) : kFallbackSeconds;
    engine::log("system video player: %s (%.2f s)", full.empty() ? path.c_str() : full.c_str(), seconds);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->unscheduleAllForTarget(m_timer.get());
    scheduler->schedule(
        [this, flag](float) {
            engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(m_timer.get());
            engine::log("system video player: finished");
            postNative(kNativeClass, "onVideoPlayFinished", {Value(flag)});
        },
        m_timer.get(), kTimerKey, seconds, 0, seconds, false);
}

} // namespace host
