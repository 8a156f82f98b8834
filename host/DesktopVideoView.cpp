#include "host/DesktopVideoView.h"

#include "host/MainLoop.h"
#include "host/PngEncoder.h"

#include "engine/platform/Director.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace host {

namespace {

// Decodes the video stream of a file or URL into RGBA pictures.
class Decoder {
public:
    ~Decoder()
    {
        sws_freeContext(m_scaler);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
    }

    bool open(const std::string& url)
    {
        if (url.empty() || avformat_open_input(&m_format, url.c_str(), nullptr, nullptr) < 0)
            return false;
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return false;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_stream < 0)
            return false;
        AVStream* stream = m_format->streams[m_stream];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        m_codec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0
            || avcodec_open2(m_codec, codec, nullptr) < 0)
            return false;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        m_timeBase = av_q2d(stream->time_base);
        if (m_format->duration > 0)
            m_duration = static_cast<double>(m_format->duration) / AV_TIME_BASE;
        return m_frame && m_packet;
    }

    // The next picture; false at the end of the stream.
    bool next()
    {
        while (true) {
            const int got = avcodec_receive_frame(m_codec, m_frame);
            if (got == 0) {
                const std::int64_t pts = m_frame->best_effort_timestamp;
                m_time = pts == AV_NOPTS_VALUE ? m_time : static_cast<double>(pts) * m_timeBase;
                convert();
                return true;
            }
            if (got == AVERROR_EOF)
                return false;
            if (m_draining)
                return false;
            if (av_read_frame(m_format, m_packet) < 0) {
                m_draining = true;
                avcodec_send_packet(m_codec, nullptr);
                continue;
            }
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
        }
    }

    // Decodes on to the picture shown at the time; false past the end.
    bool decodeTo(double seconds)
    {
        if (m_hasPicture && m_time + 1e-6 >= seconds)
            return true;
        while (next()) {
            m_hasPicture = true;
            if (m_time + 1e-6 >= seconds)
                return true;
        }
        return false;
    }

    void seek(double seconds)
    {
        const auto target = static_cast<std::int64_t>(std::max(0.0, seconds) / m_timeBase);
        av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(m_codec);
        m_draining = false;
        m_hasPicture = false;
    }

    const std::vector<std::uint8_t>& rgba() const { return m_rgba; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    double time() const { return m_time; }
    double duration() const { return m_duration; }
    bool hasPicture() const { return m_hasPicture; }

private:
    void convert()
    {
        m_width = m_frame->width;
        m_height = m_frame->height;
        m_scaler = sws_getCachedContext(m_scaler, m_width, m_height, static_cast<AVPixelFormat>(m_frame->format),
                                        m_width, m_height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_scaler)
            return;
        m_rgba.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
        std::uint8_t* planes[4] = {m_rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {m_width * 4, 0, 0, 0};
        sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_height, planes, strides);
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_stream = -1;
    double m_timeBase = 1;
    double m_time = 0;
    double m_duration = 0;
    bool m_draining = false;
    bool m_hasPicture = false;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgba;
};

} // namespace

struct DesktopVideoView::View {
    std::string url;
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool keepRatio = false;
    bool playing = false;
    bool started = false;
    double position = 0;
    std::unique_ptr<Decoder> decoder;
    bool pictureChanged = false;
    engine::RefPtr<engine::Texture2D> texture;

    Decoder* open()
    {
        if (!decoder && !url.empty()) {
            auto made = std::make_unique<Decoder>();
            if (made->open(url))
                decoder = std::move(made);
        }
        return decoder.get();
    }
};

DesktopVideoView::DesktopVideoView() = default;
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
    View* view = find(index);
    if (!view || view->playing || !view->started)
        return;
    view->playing = true;
    post(index, Playing);
}

void DesktopVideoView::stop(int index)
{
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
    view->position = std::max(0, milliseconds) / 1000.0;
    view->decoder->seek(view->position);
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
    Decoder grab;
    if (!grab.open(view->url))
        return {};
    grab.seek(seconds);
    if (!grab.decodeTo(seconds) && !grab.hasPicture())
        return {};
    return encodePng(grab.rgba(), grab.width(), grab.height());
}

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
    const float sx = glView->getScaleX() > 0 ? glView->getScaleX() : 1;
    const float sy = glView->getScaleY() > 0 ? glView->getScaleY() : 1;
    for (auto& [index, view] : m_views) {
        Decoder* decoder = view->decoder.get();
        if (!view->visible || !decoder || !decoder->hasPicture() || view->width <= 0 || view->height <= 0)
            continue;
        if (view->pictureChanged || !view->texture) {
            view->pictureChanged = false;
            engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
            texture->release();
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
        if (view->keepRatio)
            scaleX = scaleY = std::min(scaleX, scaleY);
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
        sprite->setPosition(engine::Point(left + width / 2, top - height / 2));
        sprite->visit();
    }
}

} // namespace host
