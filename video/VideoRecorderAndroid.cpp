/*
 * Encodes composed camera frames and microphone buffers with FFmpeg and muxes them into one file.
 * Creation picks the container and opens the encoders; startRecording() must then write the header
 * before samples are accepted, and finishRecording() drains the encoders and writes the trailer.
 * Pictures and sound are each converted into one reused frame and meet in encode(), which shares a
 * single packet and the muxer, so the recording entry points take the mutex. The first failure
 * sets m_failed, which turns later samples away and leaves the closing to finishRecording().
 */
#include "video/VideoRecorderAndroid.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <algorithm>

#include "video/VideoManager.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The container is chosen by this name whatever the file is called.
constexpr const char* kContainerName = "tumblequiz.mp4";

std::string errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    // av_strerror() writes a generic text even for a code it does not know, so its result needs no
    // check.
    av_strerror(error, text, sizeof(text));
    return text;
}

const AVCodec* findVideoEncoder(AVCodecID id)
{
    // Hardware H.264 encoders may come first in the list and need devices
    // this machine lacks; the software one always works.
    if (id == AV_CODEC_ID_H264) {
        if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264"))
            return x264;
    }
    // Null when the libraries have no encoder for the id; addVideoStream() then tries MPEG-4 in
    // place of H.264.
    return avcodec_find_encoder(id);
}

} // namespace

VideoRecorderAndroid* VideoRecorderAndroid::create()
{
    return create(std::string(VideoManager::videoPath()), VideoManager::videoWidth(), VideoManager::videoHeight());
}

VideoRecorderAndroid* VideoRecorderAndroid::create(const std::string& path, int width, int height)
{
    auto* recorder = new VideoRecorderAndroid();
    recorder->m_path = path;
    recorder->m_width = width;
    recorder->m_height = height;
    // Only a missing container ends here. A recorder whose streams or encoders failed is still
    // returned with hasFailed() true, and startRecording() then refuses with AVERROR(EINVAL).
    if (!recorder->init()) {
        delete recorder;
        return nullptr;
    }
    recorder->autorelease();
    return recorder;
}

VideoRecorderAndroid::~VideoRecorderAndroid()
{
    // A capture replaced without being stopped must not leave a file that
    // cannot be played.
    finishRecording();
}

bool VideoRecorderAndroid::init()
{
    m_format = av_guess_format(nullptr, kContainerName, nullptr);
    if (!m_format)
        m_format = av_guess_format("mpeg", nullptr, nullptr);
    if (!m_format) {
        engine::log("VideoRecorder: no container for %s", kContainerName);
        return false;
    }

    AVFormatContext* output = nullptr;
    int result = avformat_alloc_output_context2(&output, m_format, nullptr, m_path.c_str());
    m_output.reset(output);
    if (result < 0 || !m_output) {
        fail("allocate the output context", result);
        return true;
    }
    m_packet.reset(av_packet_alloc());
    if (!m_packet) {
        fail("allocate a packet", AVERROR(ENOMEM));
        return true;
    }

    // Each stream is added before its encoder is opened, and video goes first, so with both
    // present video is stream 0 and sound is stream 1. A container without a default codec for one
    // kind skips that stream. A false result here means that m_failed is already set, so init()
    // can still return true.
    if (m_format->video_codec != AV_CODEC_ID_NONE && (!addVideoStream() || !openVideo()))
        return true;
    if (m_format->audio_codec != AV_CODEC_ID_NONE && (!addAudioStream() || !openAudio()))
        return true;

    av_dump_format(m_output.get(), 0, kContainerName, 1);
    return true;
}

bool VideoRecorderAndroid::addVideoStream()
{
    // 4:2:0 pictures need even sides; refused here, before an encoder that
    // would fail less cleanly.
    if (m_width <= 0 || m_height <= 0 || m_width % 2 != 0 || m_height % 2 != 0) {
        engine::log("VideoRecorder: cannot record %d x %d frames; the recording ends here", m_width, m_height);
        m_failed = true;
        return false;
    }
    AVCodecID id = m_format->video_codec;
    const AVCodec* codec = findVideoEncoder(id);
    if (!codec && id == AV_CODEC_ID_H264) {
        id = AV_CODEC_ID_MPEG4;
        codec = findVideoEncoder(id);
    }
    if (!codec) {
        fail("find the video encoder", AVERROR_ENCODER_NOT_FOUND);
        return false;
    }
    // The stream belongs to m_output and is freed with it; the member is a plain pointer that
    // closeAll() has to clear.
    m_videoStream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_videoStream) {
        fail("add the video stream", AVERROR(ENOMEM));
        return false;
    }
    m_videoStream->id = static_cast<int>(m_output->nb_streams) - 1;
    m_hasVideo = true;
    m_videoEncoder.reset(avcodec_alloc_context3(codec));
    if (!m_videoEncoder) {
        fail("allocate the video encoder", AVERROR(ENOMEM));
        return false;
    }

    AVCodecContext* c = m_videoEncoder.get();
    c->codec_id = codec->id;
    c->bit_rate = kVideoBitRate;
    c->width = m_width;
    c->height = m_height;
    // One tick is one frame slot, so encodeVideoFrame() can use the slot number as the timestamp:
    // slot 50 is shown at 50 / 25 = 2 s. The muxer may replace the stream's time base when the
    // header is written, so only the encoder's copy can be relied on to stay in slots.
    m_videoStream->time_base = AVRational{1, kFrameRate};
    c->time_base = m_videoStream->time_base;
    // At most 12 frames from one key frame to the next, about half a second at 25 frames per
    // second.
    c->gop_size = kGopSize;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    if (c->codec_id == AV_CODEC_ID_MPEG2VIDEO) {
        c->bit_rate_tolerance = static_cast<int>(kVideoBitRate * 0.2);
        c->compression_level = 9;
        av_opt_set(c->priv_data, "motion_est", "epzs", 0);
        c->max_b_frames = 2;
    }
    if (c->codec_id == AV_CODEC_ID_MPEG1VIDEO)
        c->mb_decision = FF_MB_DECISION_RD;
    if (c->codec_id == AV_CODEC_ID_H264) {
        // The baseline profile has no B frames, so packets leave the encoder in display order.
        c->profile = FF_PROFILE_H264_BASELINE;
        // Packets come out with the frame that made them.
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    }
    // Containers such as MP4 keep the codec's configuration once in their header instead of in the
    // stream. The flag has to be set before avcodec_open2(), which produces that configuration.
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return true;
}

bool VideoRecorderAndroid::addAudioStream()
{
    const AVCodec* codec = avcodec_find_encoder(m_format->audio_codec);
    if (!codec) {
        fail("find the audio encoder", AVERROR_ENCODER_NOT_FOUND);
        return false;
    }
    m_audioStream = avformat_new_stream(m_output.get(), nullptr);
    if (!m_audioStream) {
        fail("add the audio stream", AVERROR(ENOMEM));
        return false;
    }
    m_audioStream->id = static_cast<int>(m_output->nb_streams) - 1;
    m_hasAudio = true;
    m_audioEncoder.reset(avcodec_alloc_context3(codec));
    if (!m_audioEncoder) {
        fail("allocate the audio encoder", AVERROR(ENOMEM));
        return false;
    }

    AVCodecContext* c = m_audioEncoder.get();
    // 16-bit samples when the encoder takes them; otherwise its own format,
    // reached through the resampler.
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    // The list ends with AV_SAMPLE_FMT_NONE. FFmpeg's own AAC encoder, for example, lists only
    // planar float, so that format is taken and openAudio() makes a resampler.
    if (codec->sample_fmts) {
        bool takesS16 = false;
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            takesS16 = takesS16 || *f == AV_SAMPLE_FMT_S16;
        if (!takesS16)
            c->sample_fmt = codec->sample_fmts[0];
    }
    c->bit_rate = kAudioBitRate;
    c->sample_rate = kSampleRate;
    av_channel_layout_default(&c->ch_layout, kChannels);
    // One tick is one sample, so a buffer of 1024 samples moves the sound's timestamp on by 1024.
    m_audioStream->time_base = AVRational{1, kSampleRate};
    c->time_base = m_audioStream->time_base;
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return true;
}

bool VideoRecorderAndroid::openVideo()
{
    AVCodecContext* c = m_videoEncoder.get();
    int result = avcodec_open2(c, c->codec, nullptr);
    if (result < 0) {
        fail("open the video encoder", result);
        return false;
    }
    m_videoFrame.reset(av_frame_alloc());
    if (!m_videoFrame) {
        fail("allocate the video frame", AVERROR(ENOMEM));
        return false;
    }
    m_videoFrame->format = c->pix_fmt;
    m_videoFrame->width = c->width;
    m_videoFrame->height = c->height;
    // The picture's format, width and height must be set before this call, which sizes the buffers
    // from them; 0 lets the library choose the alignment.
    result = av_frame_get_buffer(m_videoFrame.get(), 0);
    if (result < 0) {
        fail("allocate the video picture", result);
        return false;
    }
    // Copied only after the encoder is open, because opening fills in the configuration data that
    // the muxer writes into the header.
    result = avcodec_parameters_from_context(m_videoStream->codecpar, c);
    if (result < 0) {
        fail("copy the video stream parameters", result);
        return false;
    }
    return true;
}

bool VideoRecorderAndroid::openAudio()
{
    AVCodecContext* c = m_audioEncoder.get();
    int result = avcodec_open2(c, c->codec, nullptr);
    if (result < 0) {
        fail("open the audio encoder", result);
        return false;
    }
    // frame_size is known only once the encoder is open. An encoder that takes frames of any size
    // gives no usable value there, so a fixed count stands in. The result is also the buffer size
    // the microphone side has to deliver.
    m_audioFrameSamples =
        (c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? kVariableFrameSamples : c->frame_size;

    m_audioFrame.reset(av_frame_alloc());
    if (!m_audioFrame) {
        fail("allocate the audio frame", AVERROR(ENOMEM));
        return false;
    }
    m_audioFrame->format = c->sample_fmt;
    m_audioFrame->sample_rate = c->sample_rate;
    // The sample count decides how much av_frame_get_buffer() allocates, so it must be set first
    // and later frames must not exceed it.
    m_audioFrame->nb_samples = m_audioFrameSamples;
    av_channel_layout_copy(&m_audioFrame->ch_layout, &c->ch_layout);
    result = av_frame_get_buffer(m_audioFrame.get(), 0);
    if (result < 0) {
        fail("allocate the audio samples", result);
        return false;
    }

    if (c->sample_fmt != AV_SAMPLE_FMT_S16) {
        SwrContext* resampler = nullptr;
        // Layout and rate are the same on both sides and only the sample format changes, so n
        // samples in give n samples out and no timing shifts.
        result = swr_alloc_set_opts2(&resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
                                     AV_SAMPLE_FMT_S16, c->sample_rate, 0, nullptr);
        m_resampler.reset(resampler);
        if (result >= 0)
            result = swr_init(resampler);
        if (result < 0) {
            fail("make the resampler", result);
            return false;
        }
    }

    result = avcodec_parameters_from_context(m_audioStream->codecpar, c);
    if (result < 0) {
        fail("copy the audio stream parameters", result);
        return false;
    }
    return true;
}

int VideoRecorderAndroid::startRecording()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A finished recorder cannot be started again, since closeAll() has dropped its encoders and
    // output.
    if (m_failed || m_finished || !m_output)
        return AVERROR(EINVAL);
    // A second start succeeds without touching the slots and sample count of the recording under
    // way.
    if (m_headerWritten)
        return 0;
    m_hasSlot = false;
    m_lastSlot = 0;
    m_baseTime = 0;
    m_sampleCount = 0;

    // Containers with AVFMT_NOFILE do their own input and output and must not be given an opened
    // file.
    if (!(m_format->flags & AVFMT_NOFILE)) {
        int result = avio_open(&m_output->pb, m_path.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) {
            fail("open the file", result);
            return result;
        }
    }
    // Success may be a positive value as well as 0, so callers must test for a negative result.
    // Once m_headerWritten is set, isRecording() holds and finishRecording() owes the file a
    // trailer.
    int result = avformat_write_header(m_output.get(), nullptr);
    if (result < 0) {
        fail("write the header", result);
        return result;
    }
    m_headerWritten = true;
    return result;
}

void VideoRecorderAndroid::appendVideoSample(const unsigned char* frameBuffer, std::uint32_t timeMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!isRecording() || !frameBuffer)
        return;
    if (m_baseTime == 0)
        m_baseTime = timeMs;
    // Unsigned subtraction stays right when the 32-bit clock wraps: a first frame at 4294967290
    // and a later one at 30 are 6 + 30 = 36 ms apart.
    const std::uint32_t elapsed = timeMs - m_baseTime;
    // A time before the first frame would wrap to a slot far ahead and
    // shut out every later frame.
    if (elapsed > 0x80000000u)
        return;
    // Widened to 64 bits first, as the product would overflow 32 bits after about two days. With a
    // first frame at 1000 ms, one at 1033 gives 33 * 25 / 1000 = 0 and is dropped because slot 0
    // is taken, one at 1040 gives slot 1 and one at 1100 gives slot 2.
    const std::int64_t slot = static_cast<std::int64_t>(std::uint64_t(elapsed) * kFrameRate / 1000u);
    // Encoders and muxer need rising timestamps, so a frame for a used or earlier slot is dropped.
    // Skipped slots are not filled; the previous picture simply stays longer.
    if (m_hasSlot && slot <= m_lastSlot)
        return;
    m_hasSlot = true;
    m_lastSlot = slot;
    if (m_videoStream)
        encodeVideoFrame(frameBuffer, slot);
}

// Runs with the mutex held and only while recording, when the encoder, frame and packet all exist.
void VideoRecorderAndroid::encodeVideoFrame(const unsigned char* frameBuffer, std::int64_t slot)
{
    AVCodecContext* c = m_videoEncoder.get();
    if (!m_converter) {
        m_converter.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height, c->pix_fmt,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!m_converter) {
            fail("make the pixel converter", AVERROR(EINVAL));
            return;
        }
    }
    // The encoder may still hold a reference to the last picture's buffers; this gives the frame
    // buffers of its own before they are overwritten.
    int result = av_frame_make_writable(m_videoFrame.get());
    if (result < 0) {
        fail("reuse the video picture", result);
        return;
    }
    // BGRA is packed into one plane, with rows directly after each other: a width of 640 gives a
    // stride of 2560 bytes.
    const uint8_t* source[4] = {frameBuffer, nullptr, nullptr, nullptr};
    const int sourceStride[4] = {c->width * 4, 0, 0, 0};
    sws_scale(m_converter.get(), source, sourceStride, 0, c->height, m_videoFrame->data, m_videoFrame->linesize);
    m_videoFrame->pts = slot;
    encode(c, m_videoStream, m_videoFrame.get());
}

void VideoRecorderAndroid::appendAudioSample(const unsigned char* samples)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // There is no length to check here: the buffer must hold m_audioFrameSamples * 4 bytes, which
    // is 4096 for 1024 stereo samples.
    if (!isRecording() || !m_audioStream || !samples)
        return;
    encodeAudioFrame(samples);
}

void VideoRecorderAndroid::appendAudioSample(const unsigned char* samples, std::size_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!isRecording() || !m_audioStream || !samples)
        return;
    // Two channels of two bytes: 1024 samples make 4096 bytes. A buffer of 8192 bytes is then
    // encoded as two frames, while one of 5000 is dropped whole, because a partial frame would
    // shift all sound after it. The length is logged only the first time.
    const std::size_t frameBytes = static_cast<std::size_t>(m_audioFrameSamples) * kChannels * 2;
    if (frameBytes == 0 || length == 0 || length % frameBytes != 0) {
        if (!m_warnedAudioLength)
            engine::log("VideoRecorder: microphone buffers of %zu bytes dropped (a frame is %zu bytes)", length,
                        frameBytes);
        m_warnedAudioLength = true;
        return;
    }
    // The state is tested again for each frame, so a failure in one frame stops the rest of the
    // buffer.
    for (std::size_t offset = 0; offset < length && isRecording(); offset += frameBytes)
        encodeAudioFrame(samples + offset);
}

void VideoRecorderAndroid::encodeAudioFrame(const unsigned char* samples)
{
    AVCodecContext* c = m_audioEncoder.get();
    int result = av_frame_make_writable(m_audioFrame.get());
    if (result < 0) {
        fail("reuse the audio frame", result);
        return;
    }
    const int n = m_audioFrameSamples;
    if (m_resampler) {
        const uint8_t* in[1] = {samples};
        result = swr_convert(m_resampler.get(), m_audioFrame->data, n, in, n);
        if (result < 0) {
            fail("resample the microphone", result);
            return;
        }
        // swr_convert() returns samples per channel. The frame must carry the true count, since
        // m_sampleCount advances by it.
        m_audioFrame->nb_samples = result;
        if (result == 0)
            return;
    } else {
        // Packed 16-bit samples lie interleaved in the first plane, so one copy of n * 4 bytes
        // fills the frame.
        std::copy(samples, samples + static_cast<std::size_t>(n) * kChannels * 2, m_audioFrame->data[0]);
        m_audioFrame->nb_samples = n;
    }
    // Sound is timed by the samples encoded so far, not by a clock: the third buffer of 1024
    // samples starts at 2048, about 46 ms.
    m_audioFrame->pts = av_rescale_q(m_sampleCount, AVRational{1, kSampleRate}, c->time_base);
    m_sampleCount += m_audioFrame->nb_samples;
    encode(c, m_audioStream, m_audioFrame.get());
}

// Sends one frame and writes every packet the encoder has ready, which may be none or several.
// AVERROR(EAGAIN) means it wants more input and is the normal end. A null frame drains the
// encoder: it gives up its delayed packets and ends with AVERROR_EOF, after which it takes no more
// frames.
bool VideoRecorderAndroid::encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
{
    int result = avcodec_send_frame(encoder, frame);
    if (result < 0) {
        fail("encode", result);
        return false;
    }
    for (;;) {
        result = avcodec_receive_packet(encoder, m_packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            fail("encode", result);
            return false;
        }
        // A video packet lasts its slot unless told otherwise; without a
        // duration the container would cut the last frame off the end.
        if (m_packet->duration == 0 && encoder == m_videoEncoder.get())
            m_packet->duration = 1;
        // Converts from the encoder's ticks to those the muxer settled on: with a stream time base
        // of 1/12800, slot 3 becomes 3 * 512 = 1536.
        av_packet_rescale_ts(m_packet.get(), encoder->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the next round
        // can reuse it without an unref. It may hold packets back to put sound and video in time
        // order.
        result = av_interleaved_write_frame(m_output.get(), m_packet.get());
        if (result < 0) {
            fail("write a packet", result);
            return false;
        }
    }
}

void VideoRecorderAndroid::finishRecording()
{
    // std::mutex is not recursive, so encode(), fail() and closeAll(), which run under this lock,
    // must not take it themselves.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_finished)
        return;
    if (m_headerWritten) {
        // The encoders' last packets (AAC's delayed frames) belong to the file.
        if (!m_failed && m_videoEncoder)
            encode(m_videoEncoder.get(), m_videoStream, nullptr);
        if (!m_failed && m_audioEncoder)
            encode(m_audioEncoder.get(), m_audioStream, nullptr);
        // MP4 keeps its index in the trailer, and players cannot open the file without it. It must
        // follow the drained packets and come before closeAll() frees the output.
        int result = av_write_trailer(m_output.get());
        if (result < 0)
            engine::log("VideoRecorder: cannot write the trailer: %s", errorText(result).c_str());
    }
    closeAll();
    // Set even if nothing was ever started, so startRecording() is refused from here on.
    m_finished = true;
}

// The stream flags and m_audioFrameSamples keep their values, so their getters still answer after
// the recording has ended.
void VideoRecorderAndroid::closeAll()
{
    m_videoEncoder.reset();
    m_audioEncoder.reset();
    m_videoFrame.reset();
    m_audioFrame.reset();
    m_packet.reset();
    m_converter.reset();
    m_resampler.reset();
    m_output.reset(); // closes its file too
    m_videoStream = nullptr;
    m_audioStream = nullptr;
}

void VideoRecorderAndroid::fail(const char* what, int error)
{
    // Only the first failure is logged, as later ones tend to follow from it. Callers must still
    // return by themselves.
    if (!m_failed)
        engine::log("VideoRecorder: cannot %s: %s; the recording ends here", what, errorText(error).c_str());
    m_failed = true;
}

std::string VideoRecorderAndroid::getVideoEncoderName() const
{
    return m_videoEncoder && m_videoEncoder->codec ? m_videoEncoder->codec->name : "";
}
