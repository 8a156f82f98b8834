/*
 * Decodes the first video stream of a file with FFmpeg and turns its frames into RGBA textures.
 * Opening builds a chain of input, decoders, frame, packet, picture buffer and scaler; when a link
 * cannot be made, close() takes down what exists and the open reports false. Stepping feeds
 * packets to the decoder until a frame lands in m_frame, conversion scales it into m_picture, and
 * the last step hands that picture to the texture cache. m_hasFrame and m_hasPicture guard the
 * later steps, so calling them too early does nothing or gives null.
 */
#include "video/VideoFrameExtractor.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

VideoFrameExtractor* VideoFrameExtractor::create() { return engine::createAutoreleased<VideoFrameExtractor>(); }

VideoFrameExtractor::~VideoFrameExtractor() { close(); }

// Brings the object back to its initial state, which serves the destructor, a failed open and a
// repeated open alike. The stream indexes must return to -1, because the stream search fills an
// index only while it is negative.
void VideoFrameExtractor::close()
{
    freeScaler();
    m_packet.reset();
    m_frame.reset();
    m_videoDecoder.reset();
    m_audioDecoder.reset();
    m_input.reset();
    m_videoStream = -1;
    m_audioStream = -1;
    m_draining = false;
    m_hasFrame = false;
    m_outputWidth = 0;
    m_outputHeight = 0;
}

void VideoFrameExtractor::freeScaler()
{
    m_converter.reset();
    // av_image_alloc() makes one block and returns its start in the first pointer, so this frees
    // the whole picture; av_freep() accepts null.
    av_freep(&m_picture[0]);
    for (int i = 0; i < 4; ++i) {
        m_picture[i] = nullptr;
        m_pictureStride[i] = 0;
    }
    m_hasPicture = false;
}

AVCodecContext* VideoFrameExtractor::openDecoder(AVFormatContext* input, int stream)
{
    const AVCodecParameters* parameters = input->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (!decoder)
        return nullptr;
    // avcodec_free_context() also nulls the pointer, so a failed setup ends in returning null. On
    // success the caller owns the context.
    if (avcodec_parameters_to_context(decoder, parameters) < 0 || avcodec_open2(decoder, codec, nullptr) < 0)
        avcodec_free_context(&decoder);
    return decoder;
}

bool VideoFrameExtractor::initWithVideoPath(const std::string& path)
{
    close();
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(path);

    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, fullPath.c_str(), nullptr, nullptr) < 0) {
        engine::log("VideoFrameExtractor: cannot open %s", fullPath.c_str());
        return false;
    }
    // avformat_open_input() frees its context itself when it fails, so ownership is taken here,
    // after success.
    m_input.reset(input);
    if (avformat_find_stream_info(m_input.get(), nullptr) < 0) {
        close();
        return false;
    }
    // The first stream of each kind wins: with audio, video, audio the indexes become video 1 and
    // audio 0.
    for (unsigned i = 0; i < m_input->nb_streams; ++i) {
        const AVMediaType type = m_input->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && m_videoStream < 0)
            m_videoStream = static_cast<int>(i);
        else if (type == AVMEDIA_TYPE_AUDIO && m_audioStream < 0)
            m_audioStream = static_cast<int>(i);
    }
    if (m_videoStream < 0) {
        close();
        return false;
    }
    m_videoDecoder.reset(openDecoder(m_input.get(), m_videoStream));
    if (!m_videoDecoder) {
        close();
        return false;
    }
    // A file without sound skips this and keeps -1; with an audio stream, the open succeeds only
    // if that decoder opens too.
    if (m_audioStream >= 0) {
        m_audioDecoder.reset(openDecoder(m_input.get(), m_audioStream));
        if (!m_audioDecoder) {
            close();
            return false;
        }
    }
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_frame || !m_packet) {
        close();
        return false;
    }
    m_outputWidth = m_videoDecoder->width;
    m_outputHeight = m_videoDecoder->height;
    setupScaler();
    // setupScaler() returns nothing, so a null converter is the sign that the size, the buffer or
    // the context failed.
    if (!m_converter) {
        close();
        return false;
    }
    return true;
}

void VideoFrameExtractor::setupScaler()
{
    freeScaler();
    if (!m_videoDecoder || m_outputWidth <= 0 || m_outputHeight <= 0)
        return;
    // Alignment 1 packs the rows without padding: 640 x 360 gives a stride of 2560 bytes. The
    // image is later made from width and height alone, so padded rows would come out skewed.
    if (av_image_alloc(m_picture, m_pictureStride, m_outputWidth, m_outputHeight, AV_PIX_FMT_RGBA, 1) < 0)
        return;
    m_converter.reset(sws_getContext(m_videoDecoder->width, m_videoDecoder->height, m_videoDecoder->pix_fmt,
                                     m_outputWidth, m_outputHeight, AV_PIX_FMT_RGBA, SWS_FAST_BILINEAR, nullptr,
                                     nullptr, nullptr));
}

bool VideoFrameExtractor::stepFrame()
{
    if (!m_input || !m_videoDecoder || !m_frame || !m_packet)
        return false;
    for (;;) {
        // The decoder is asked before more is read, since it may still hold frames from earlier
        // packets. EAGAIN means it needs another packet.
        int result = avcodec_receive_frame(m_videoDecoder.get(), m_frame.get());
        if (result == 0) {
            m_hasFrame = true;
            return true;
        }
        // While draining there is no more input to give, so any result but a frame ends the
        // stepping.
        if (result != AVERROR(EAGAIN) || m_draining)
            return false;
        result = av_read_frame(m_input.get(), m_packet.get());
        if (result < 0) {
            // End of the file: the decoder hands out the frames it still holds.
            avcodec_send_packet(m_videoDecoder.get(), nullptr);
            m_draining = true;
            continue;
        }
        if (m_packet->stream_index == m_videoStream)
            avcodec_send_packet(m_videoDecoder.get(), m_packet.get()); // a damaged packet is skipped
        // Packets of other streams hold a reference too; without this their data would leak at the
        // next read.
        av_packet_unref(m_packet.get());
    }
}

void VideoFrameExtractor::convertFrameToRGB()
{
    if (!m_hasFrame || !m_converter || !m_picture[0])
        return;
    // A stream may change its picture size midway; convert from what the
    // frame really is, into the same output.
    // The cached call frees the old context itself when it makes a new one.
    m_converter.reset(sws_getCachedContext(m_converter.release(), m_frame->width, m_frame->height,
                                           static_cast<AVPixelFormat>(m_frame->format), m_outputWidth, m_outputHeight,
                                           AV_PIX_FMT_RGBA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_converter)
        return;
    sws_scale(m_converter.get(), m_frame->data, m_frame->linesize, 0, m_frame->height, m_picture, m_pictureStride);
    m_hasPicture = true;
}

engine::Texture2D* VideoFrameExtractor::imageFromAVPicture()
{
    if (!m_hasPicture)
        return nullptr;
    engine::Image* image = engine::Image::createWithRawData(m_picture[0], m_outputWidth, m_outputHeight, false);
    if (!image)
        return nullptr;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->removeTextureForKey(kFrameTextureKey);
    return cache->addImage(image, kFrameTextureKey);
}
