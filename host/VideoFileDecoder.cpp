/*
 * Pulls pictures out of a media stream one at a time: next() feeds packets to the codec until it
 * yields a frame, and convert() scales that frame into the RGBA buffer. decodeTo() repeats next()
 * up to a time, and seek() jumps and leaves the decoding to the following call. open() must have
 * returned true before any of these, since they use the format and codec without checking them.
 */
#include "host/VideoFileDecoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace host {

VideoFileDecoder::VideoFileDecoder() = default;
VideoFileDecoder::~VideoFileDecoder() = default;

bool VideoFileDecoder::open(const std::string& url, int width, int height)
{
    m_fixedWidth = m_width = std::max(0, width);
    m_fixedHeight = m_height = std::max(0, height);
    // With a fixed size the buffer is a blank picture of the right size from the start, even when
    // opening fails below.
    if (m_fixedWidth > 0 && m_fixedHeight > 0)
        m_rgba.assign(static_cast<std::size_t>(m_fixedWidth) * static_cast<std::size_t>(m_fixedHeight) * 4, 0);
    AVFormatContext* format = nullptr;
    if (url.empty() || avformat_open_input(&format, url.c_str(), nullptr, nullptr) < 0)
        return false;
    // Owned from here on, so the early returns that follow still close the input.
    m_format.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
        return false;
    m_stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_stream < 0)
        return false;
    AVStream* stream = format->streams[m_stream];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec)
        m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec || avcodec_parameters_to_context(m_codec.get(), stream->codecpar) < 0
        || avcodec_open2(m_codec.get(), codec, nullptr) < 0)
        return false;
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    m_timeBase = av_q2d(stream->time_base);
    // The container counts in units of 1/AV_TIME_BASE: 2500000 is 2.5 seconds. An unknown duration
    // is negative and leaves 0.
    if (format->duration > 0)
        m_duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    return m_frame && m_packet;
}

bool VideoFileDecoder::next()
{
    while (true) {
        const int got = avcodec_receive_frame(m_codec.get(), m_frame.get());
        if (got == 0) {
            const std::int64_t pts = m_frame->best_effort_timestamp;
            // A frame without a timestamp keeps the time of the one before.
            m_time = pts == AV_NOPTS_VALUE ? m_time : static_cast<double>(pts) * m_timeBase;
            convert();
            return true;
        }
        if (got == AVERROR_EOF || m_draining)
            return false;
        // Any read error counts as the end. The null packet makes the codec hand out the frames it
        // still holds, and once m_draining is set the first call without a frame ends the loop.
        if (av_read_frame(m_format.get(), m_packet.get()) < 0) {
            m_draining = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream)
            avcodec_send_packet(m_codec.get(), m_packet.get());
        av_packet_unref(m_packet.get());
    }
}

bool VideoFileDecoder::decodeTo(double seconds)
{
    // The small margin absorbs rounding of timestamps. Going back needs seek() first, as a picture
    // later than the asked time is accepted as it is.
    if (m_hasPicture && m_time + 1e-6 >= seconds)
        return true;
    while (next()) {
        m_hasPicture = true;
        if (m_time + 1e-6 >= seconds)
            return true;
    }
    return false;
}

void VideoFileDecoder::seek(double seconds)
{
    const auto target = static_cast<std::int64_t>(std::max(0.0, seconds) / m_timeBase);
    // Lands on a key frame at or before the target, from which decodeTo() can work forward.
    av_seek_frame(m_format.get(), m_stream, target, AVSEEK_FLAG_BACKWARD);
    // Drops frames of the old position and lets the codec take packets again after draining.
    avcodec_flush_buffers(m_codec.get());
    m_draining = false;
    m_hasPicture = false;
}

void VideoFileDecoder::convert()
{
    const bool fixed = m_fixedWidth > 0 && m_fixedHeight > 0;
    const int width = fixed ? m_fixedWidth : m_frame->width;
    const int height = fixed ? m_fixedHeight : m_frame->height;
    // sws_getCachedContext either returns the old scaler or frees it and makes another, so
    // ownership must be released before the call.
    SwsContext* scaler = sws_getCachedContext(m_scaler.release(), m_frame->width, m_frame->height,
                                              static_cast<AVPixelFormat>(m_frame->format), width, height,
                                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    m_scaler.reset(scaler);
    if (!scaler)
        return;
    m_width = width;
    m_height = height;
    m_rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* planes[4] = {m_rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
}

} // namespace host
