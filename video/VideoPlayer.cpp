/*
 * Controls a native video view from a scene node. The constructor has the Java helper create the
 * view and keeps the index it returns; later commands carry that index, and a table from index to
 * node leads the view's events back. Playback commands are sent only once a file or address has
 * been set. draw() keeps the view over the node's place on screen, or over the whole frame in full
 * screen.
 */
#include "video/VideoPlayer.h"

#include "video/VideoPlayerNatives.h"

#include "engine/platform/Director.h"
#include "engine/render/GLView.h"
#include "engine/render/DirectorView.h"
#include "engine/render/Image.h"
#include "host/JavaBridge.h"

#include <cmath>
#include <map>

namespace {

// View index -> node; routes the Java side's events.
std::map<int, VideoPlayer*>& players()
{
    static std::map<int, VideoPlayer*> table;
    return table;
}

// The JNI signature must fit the arguments: "(IZ)V" takes an int and a bool and returns nothing. A
// mismatch shows up at run time, not when compiling.
host::CallResult callHelper(const char* method, const char* signature, std::vector<host::Value> args = {})
{
    return host::JavaBridge::shared().callStatic(VideoPlayer::kHelperClass, method, signature, args);
}

} // namespace

VideoPlayer* VideoPlayer::create()
{
    auto* player = new VideoPlayer();
    if (!player->init()) {
        // The destructor also removes the view and the table entry that the constructor made.
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

VideoPlayer::VideoPlayer()
{
    // The view's events reach the node only through the native table.
    VideoPlayerRegisterNatives();
    host::CallResult created = callHelper("createVideoWidget", "()I");
    // Without an answer the index is -1, and the node is still entered in the table under it.
    m_videoPlayerIndex = created.called() ? created.value.toInt() : -1;
    players()[m_videoPlayerIndex] = this;
}

VideoPlayer::~VideoPlayer()
{
    auto found = players().find(m_videoPlayerIndex);
    // The entry may belong to another node by now: if two nodes both got -1, the later one
    // replaced the earlier, whose end must not remove it.
    if (found != players().end() && found->second == this)
        players().erase(found);
    callHelper("removeVideoWidget", "(I)V", {m_videoPlayerIndex});
}

VideoPlayer* VideoPlayer::playerForIndex(int index)
{
    auto found = players().find(index);
    return found == players().end() ? nullptr : found->second;
}

void VideoPlayer::dispatchEvent(int index, int event)
{
    // The range is checked before the cast to EventType. An event for an index no longer in the
    // table is dropped, so a late one cannot reach a deleted node.
    if (event < 0 || event > 3)
        return;
    if (VideoPlayer* player = playerForIndex(index))
        player->onPlayEvent(static_cast<EventType>(event));
}

void VideoPlayer::setFileName(const std::string& path)
{
    m_videoURL = path;
    // The source kind, 0 for a file and 1 for an address, is also the second argument of the Java
    // call. Both setters write m_videoURL, so the last one called decides what plays.
    m_videoSource = 0;
    callHelper("setVideoUrl", "(IILjava/lang/String;)V", {m_videoPlayerIndex, 0, path});
}

void VideoPlayer::setURL(const std::string& url)
{
    m_videoURL = url;
    m_videoSource = 1;
    callHelper("setVideoUrl", "(IILjava/lang/String;)V", {m_videoPlayerIndex, 1, url});
}

void VideoPlayer::play()
{
    if (!m_videoURL.empty())
        callHelper("startVideo", "(I)V", {m_videoPlayerIndex});
}

void VideoPlayer::pause()
{
    if (!m_videoURL.empty())
        callHelper("pauseVideo", "(I)V", {m_videoPlayerIndex});
}

void VideoPlayer::resume()
{
    if (!m_videoURL.empty())
        callHelper("resumeVideo", "(I)V", {m_videoPlayerIndex});
}

void VideoPlayer::stop()
{
    if (!m_videoURL.empty())
        callHelper("stopVideo", "(I)V", {m_videoPlayerIndex});
}

void VideoPlayer::releaseMediaPlayer()
{
    callHelper("releaseMediaPlayer", "(I)V", {m_videoPlayerIndex});
}

void VideoPlayer::seekTo(float seconds)
{
    // The helper takes whole milliseconds: 1.5 seconds becomes 1500, and any fraction of a
    // millisecond is cut off.
    if (!m_videoURL.empty())
        callHelper("seekVideoTo", "(II)V", {m_videoPlayerIndex, static_cast<int>(seconds * 1000)});
}

void VideoPlayer::setVisible(bool visible)
{
    Node::setVisible(visible);
    if (!m_videoURL.empty())
        callHelper("setVideoVisible", "(IZ)V", {m_videoPlayerIndex, visible});
}

void VideoPlayer::setKeepAspectRatioEnabled(bool enabled)
{
    if (m_keepAspectRatioEnabled == enabled)
        return;
    m_keepAspectRatioEnabled = enabled;
    callHelper("setVideoKeepRatioEnabled", "(IZ)V", {m_videoPlayerIndex, enabled});
}

void VideoPlayer::setFullScreenEnabled(bool enabled)
{
    if (m_fullScreenEnabled == enabled)
        return;
    m_fullScreenEnabled = enabled;
    // Nothing is sent yet; the next draw() passes the full-screen rectangle on.
    m_fullScreenDirty = true;
}

double VideoPlayer::currentPlaybackTime() const
{
    if (m_videoURL.empty())
        return 0;
    return callHelper("currentPlaybackTime", "(I)D", {m_videoPlayerIndex}).value.toDouble();
}

bool VideoPlayer::getIsViewAlive() const
{
    return callHelper("getIsViewAlive", "()Z").value.toBool();
}

engine::Image* VideoPlayer::captureImageAtTime(float seconds)
{
    if (m_videoURL.empty())
        return nullptr;
    // The span below does not own its bytes, so the result is kept in a variable until the image
    // has been made. The cast to double matches the D in the signature.
    host::CallResult result =
        callHelper("getImageFromVideo", "(ID)[B", {m_videoPlayerIndex, static_cast<double>(seconds)});
    std::span<const std::uint8_t> bytes = result.value.byteSpan();
    if (bytes.empty())
        return nullptr;
    return engine::Image::createWithImageData(bytes.data(), bytes.size());
}

void VideoPlayer::captureImageAtTimeAndSaveToFile(const std::string&, float) {}

void VideoPlayer::onPlayEvent(EventType event)
{
    // The flags change before the listener runs, so it sees the new state. Other events leave them
    // as they are and go straight to the listener.
    if (event == EventType::PLAYING) {
        m_isPlaying = true;
        m_isStoped = false;
    } else if (event == EventType::COMPLETED) {
        m_isStoped = true;
        m_isPlaying = false;
    }
    // Without this reference, a listener that drops the node could destroy m_callback while it is
    // still running.
    if (m_callback) {
        // The listener may drop the node.
        engine::RefPtr<VideoPlayer> keep(this);
        m_callback(this, event);
    }
}

void VideoPlayer::draw()
{
    engine::GLView* view = engine::getDirectorView();
    if (!view)
        return;
    const engine::Size frame = view->getFrameSize();
    if (m_fullScreenEnabled) {
        // The full-screen rectangle is sent once per switch, whereas the windowed one below goes
        // out on every draw because the node may have moved.
        if (m_fullScreenDirty) {
            m_fullScreenDirty = false;
            callHelper("setVideoRect", "(IIIII)V",
                       {m_videoPlayerIndex, 0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)});
        }
        return;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float sx = view->getScaleX();
    const float sy = view->getScaleY();
    const engine::Point leftBottom = convertToWorldSpace(engine::Point(0, 0));
    const engine::Point rightTop = convertToWorldSpace(engine::Point(getContentSize().width, getContentSize().height));
    // Offsets are taken from the screen centre, and y is flipped: the scene counts up from the
    // bottom, the view down from the top. With a 1280 x 720 frame, a 640 x 360 window and scale 2,
    // corners (100, 50) and (300, 200) give left 640 - 440 = 200, top 360 - 40 = 320, width 400
    // and height 300.
    const float left = frame.width / 2 + (leftBottom.x - window.width / 2) * sx;
    const float top = frame.height / 2 - (rightTop.y - window.height / 2) * sy;
    callHelper("setVideoRect", "(IIIII)V",
               {m_videoPlayerIndex, static_cast<int>(left), static_cast<int>(top),
                static_cast<int>((rightTop.x - leftBottom.x) * sx), static_cast<int>((rightTop.y - leftBottom.y) * sy)});
}
