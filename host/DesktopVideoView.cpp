/*
 * Plays videos inside rectangles that callers address by index, keeping a decoder, a clock and a
 * texture per view. The control methods change a view's state and post events, while drawFrame()
 * moves the playing views on and draws the visible ones, so it has to be called each frame.
 * Decoders are opened on the first start() or seekTo(), not when the address is set. Calls with an
 * unknown index do nothing or return an empty value.
 */
#include "host/DesktopVideoView.h"

#include "host/MainLoop.h"
#include "host/PngEncoder.h"
#include "host/VideoFileDecoder.h"

#include "engine/platform/Director.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace host {

// "playing" means the clock runs. "started" stays true through a pause and after the end, and is
// what lets resume() and stop() act. The rectangle is in frame pixels measured from the top left.
struct DesktopVideoView::View {
    std::string url;
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool keepRatio = false;
    bool playing = false;
    bool started = false;
    double position = 0;
    std::unique_ptr<VideoFileDecoder> decoder;
    bool pictureChanged = false;
    engine::RefPtr<engine::Texture2D> texture;

    // A failed open leaves the decoder empty, so the next start() or seekTo() tries again.
    VideoFileDecoder* open()
    {
        if (!decoder && !url.empty()) {
            auto made = std::make_unique<VideoFileDecoder>();
            if (made->open(url))
                decoder = std::move(made);
        }
        return decoder.get();
    }
};

DesktopVideoView::DesktopVideoView() = default;
// Defined here because View is complete only in this file, and destroying the owned views needs
// the full type.
DesktopVideoView::~DesktopVideoView() = default;

DesktopVideoView::View* DesktopVideoView::find(int index) const
{
    auto found = m_views.find(index);
    return found == m_views.end() ? nullptr : found->second.get();
}

void DesktopVideoView::post(int index, Event event) const
{
    postNative(kHelperClass, "nativeExecuteVideoCallback", {Value(index), Value(static_cast<int>(event))});
}

int DesktopVideoView::create()
{
    // The counter only goes up, so the index of a removed view is not handed out again and a late
    // call cannot reach a newer view.
    const int index = m_nextIndex++;
    m_views[index] = std::make_unique<View>();
    postNative(kHelperClass, "createVideoviewSuccess");
    return index;
}

void DesktopVideoView::remove(int index)
{
    m_views.erase(index);
}

void DesktopVideoView::setRect(int index, int left, int top, int width, int height)
{
    if (View* view = find(index)) {
        view->left = left;
        view->top = top;
        view->width = width;
        view->height = height;
    }
}

// Puts playback back to the beginning but keeps the rectangle, visibility and ratio setting.
// Dropping the texture matters: otherwise the old video's picture could still be used. No event is
// posted.
void DesktopVideoView::setUrl(int index, int, const std::string& url)
{
    if (View* view = find(index)) {
        view->url = url;
        view->decoder.reset();
        view->texture.reset();
        view->playing = false;
        view->started = false;
        view->position = 0;
    }
}

void DesktopVideoView::start(int index)
{
    View* view = find(index);
    if (!view || !view->open())
        return;
    // A finished video starts over.
    if (view->started && !view->playing && view->decoder->duration() > 0
        && view->position >= view->decoder->duration()) {
        view->position = 0;
        view->decoder->seek(0);
    }
    view->playing = true;
    view->started = true;
    post(index, Playing);
}

void DesktopVideoView::pause(int index)
{
    View* view = find(index);
    if (!view || !view->playing)
        return;
    view->playing = false;
    post(index, Paused);
}

void DesktopVideoView::resume(int index)
{
    // A view that was never started, or was stopped, needs start() instead.
    View* view = find(index);
    if (!view || view->playing || !view->started)
        return;
    view->playing = true;
    post(index, Playing);
}

void DesktopVideoView::stop(int index)
{
    // Also works on a paused or finished view; a second stop() posts nothing.
    View* view = find(index);
    if (!view || !view->started)
        return;
    view->playing = false;
    view->started = false;
    view->position = 0;
    if (view->decoder)
        view->decoder->seek(0);
    post(index, Stopped);
}

void DesktopVideoView::seekTo(int index, int milliseconds)
{
    View* view = find(index);
    if (!view || !view->open())
        return;
    // 1500 becomes 1.5 s, and negative values become 0.
    view->position = std::max(0, milliseconds) / 1000.0;
    view->decoder->seek(view->position);
    // Decoding right away lets a paused view show the new place, since drawFrame() decodes for
    // playing views only. The playing state is unchanged.
    if (view->decoder->decodeTo(view->position))
        view->pictureChanged = true;
}

void DesktopVideoView::setVisible(int index, bool visible)
{
    if (View* view = find(index))
        view->visible = visible;
}

void DesktopVideoView::setKeepRatio(int index, bool keep)
{
    if (View* view = find(index))
        view->keepRatio = keep;
}

double DesktopVideoView::currentTime(int index) const
{
    const View* view = find(index);
    return view ? view->position : 0;
}

bool DesktopVideoView::isPlaying(int index) const
{
    const View* view = find(index);
    return view && view->playing;
}

// The address and position stay, so a later start() can open the video again. Until then nothing
// is drawn, because drawing needs a decoder.
void DesktopVideoView::releaseMediaPlayer(int index)
{
    if (View* view = find(index)) {
        view->decoder.reset();
        view->playing = false;
        view->started = false;
    }
}

std::vector<std::uint8_t> DesktopVideoView::imageAt(int index, double seconds) const
{
    const View* view = find(index);
    if (!view || view->url.empty())
        return {};
    // A decoder of its own, so the playing one keeps its place.
    VideoFileDecoder grab;
    if (!grab.open(view->url))
        return {};
    grab.seek(seconds);
    // When no picture can be decoded for that time, one the decoder already holds will do; with
    // neither, the result is empty.
    if (!grab.decodeTo(seconds) && !grab.hasPicture())
        return {};
    return encodePng(grab.rgba(), grab.width(), grab.height());
}

// Works in two passes, first time and then drawing. Hidden views keep playing and report their
// end, even when there is no window to draw to.
void DesktopVideoView::drawFrame(float dt)
{
    for (auto& [index, view] : m_views) {
        if (view->playing && view->decoder) {
            view->position += dt;
            if (view->decoder->decodeTo(view->position)) {
                view->pictureChanged = true;
            } else {
                // The end: the last picture stays.
                if (view->decoder->duration() > 0)
                    view->position = std::max(view->decoder->time(), view->decoder->duration());
                view->playing = false;
                post(index, Completed);
            }
        }
    }

    engine::GLView* glView = engine::getDirectorView();
    engine::Director* director = engine::Director::getInstance();
    if (!glView || !director)
        return;
    const engine::Size frame = glView->getFrameSize();
    const engine::Size window = director->getWinSize();
    // A scale of zero or less is replaced by 1, since the rectangle is divided by it below.
    const float sx = glView->getScaleX() > 0 ? glView->getScaleX() : 1;
    const float sy = glView->getScaleY() > 0 ? glView->getScaleY() : 1;
    for (auto& [index, view] : m_views) {
        VideoFileDecoder* decoder = view->decoder.get();
        if (!view->visible || !decoder || !decoder->hasPicture() || view->width <= 0 || view->height <= 0)
            continue;
        // The texture is rebuilt when a new picture was decoded or none exists yet; a paused video
        // reuses the one it has.
        if (view->pictureChanged || !view->texture) {
            view->pictureChanged = false;
            auto texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
            if (!texture->initWithData(decoder->rgba().data(), engine::Texture2D::PixelFormat::RGBA8888,
                                       decoder->width(), decoder->height(),
                                       engine::Size(static_cast<float>(decoder->width()),
                                                    static_cast<float>(decoder->height()))))
                continue;
            view->texture = texture;
        }
        // The rectangle back in design points.
        const float left = (static_cast<float>(view->left) - frame.width / 2) / sx + window.width / 2;
        const float top = window.height / 2 - (static_cast<float>(view->top) - frame.height / 2) / sy;
        const float width = static_cast<float>(view->width) / sx;
        const float height = static_cast<float>(view->height) / sy;
        engine::RefPtr<engine::Sprite> sprite(engine::Sprite::createWithTexture(view->texture.get()));
        if (!sprite)
            continue;
        const engine::Size picture = sprite->getContentSize();
        if (picture.width <= 0 || picture.height <= 0)
            continue;
        float scaleX = width / picture.width;
        float scaleY = height / picture.height;
        // The smaller scale fits the whole picture in. For a 400x300 rectangle and a 640x320
        // picture the scales are 0.625 and 0.9375; using 0.625 gives 400x200, centred with 50
        // points free above and below.
        if (view->keepRatio)
            scaleX = scaleY = std::min(scaleX, scaleY);
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
        sprite->setPosition(engine::Point(left + width / 2, top - height / 2));
        sprite->visit();
    }
}

} // namespace host
