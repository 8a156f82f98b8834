#pragma once

#include "engine/base/Ref.h"
#include "engine/base/UniqueHandles.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVOutputFormat;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

// Writes one round's recording: the composed camera frames and the
// microphone, encoded into one MP4 file (H.264 when the libraries have an
// H.264 encoder, else MPEG-4 part 2; AAC sound).
//
// Frames are w x h pixels, four bytes each in the order blue, green, red,
// alpha, first row at the top, with the capture time in ms. One frame is kept
// per 1/25 s slot since the first frame, so the video keeps the camera's real
// timing at up to 25 frames per second. Microphone buffers are interleaved
// signed 16-bit stereo at 44 100 Hz, getAudioFrameSize() samples each.
//
// A failure anywhere (encoder, file, writing) ends the recording: later
// frames and buffers are dropped, finishRecording() still closes what was
// opened, and a file whose header was written always gets its trailer. A
// recorder that is released without finishRecording() finishes its file.
// Every write and the finishing hold one mutex, so threads cannot interleave
// them.
class VideoRecorderAndroid : public engine::Ref {
public:
    static constexpr int kFrameRate = 25;
    static constexpr int kVideoBitRate = 400000;
    static constexpr int kGopSize = 12;
    static constexpr int kAudioBitRate = 64000;
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Samples per buffer for encoders that take frames of any size.
    static constexpr int kVariableFrameSamples = 10000;

    // The round's recording: VideoManager's recording path and camera frame
    // size. Null only when the libraries offer neither the MP4 nor the MPEG
    // program-stream container.
    [[nodiscard]] static VideoRecorderAndroid* create();
    // The same recorder for any file and frame size.
    [[nodiscard]] static VideoRecorderAndroid* create(const std::string& path, int width, int height);

    ~VideoRecorderAndroid() override;

    [[nodiscard]] virtual bool init();

    // Opens the file (replacing it) and writes the header; the libraries'
    // result, negative on failure (the recorder has then ended).
    [[nodiscard]] int startRecording();
    // One camera frame of w x h x 4 bytes with its capture time.
    void appendVideoSample(const unsigned char* frameBuffer, std::uint32_t timeMs);
    // One microphone buffer of exactly getAudioFrameSize() stereo samples,
    // read in place.
    void appendAudioSample(const unsigned char* samples);
    // The same with the buffer's length in bytes: any whole number of frames
    // is encoded frame by frame; another length is dropped.
    void appendAudioSample(const unsigned char* samples, std::size_t length);
    // Trailer, encoders, file: everything closed. Safe to call twice.
    void finishRecording();

    // Stereo samples the microphone must deliver per buffer (1024 for AAC);
    // 0 without a sound stream.
    int getAudioFrameSize() const { return m_audioFrameSamples; }
    bool hasVideoStream() const { return m_hasVideo; }
    bool hasAudioStream() const { return m_hasAudio; }
    // Started, header written and nothing failed.
    bool isRecording() const { return m_headerWritten && !m_failed && !m_finished; }
    bool hasFailed() const { return m_failed; }
    const std::string& getPath() const { return m_path; }
    // Short name of the video encoder in use ("" without video).
    std::string getVideoEncoderName() const;

protected:
    VideoRecorderAndroid() = default;

private:
    bool addVideoStream();
    bool addAudioStream();
    bool openVideo();
    bool openAudio();
    void encodeVideoFrame(const unsigned char* frameBuffer, std::int64_t slot);
    void encodeAudioFrame(const unsigned char* samples);
    bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame);
    void fail(const char* what, int error);
    void closeAll();

    std::mutex m_mutex;
    std::string m_path;
    int m_width = 0;
    int m_height = 0;

    engine::AVFormatOutputPtr m_output;
    const AVOutputFormat* m_format = nullptr;
    AVStream* m_videoStream = nullptr;
    engine::AVCodecContextPtr m_videoEncoder;
    AVStream* m_audioStream = nullptr;
    engine::AVCodecContextPtr m_audioEncoder;
    engine::AVPacketPtr m_packet;

    std::uint32_t m_baseTime = 0;
    bool m_hasSlot = false;
    std::int64_t m_lastSlot = 0;
    std::int64_t m_sampleCount = 0;

    // Video state: the encoder's frame (the converted picture) and the
    // converter from the camera's BGRA, made on the first frame.
    engine::AVFramePtr m_videoFrame;
    engine::SwsContextPtr m_converter;

    // Audio state: the encoder's frame, the samples per buffer and, when the
    // encoder does not take 16-bit samples, the resampler.
    engine::AVFramePtr m_audioFrame;
    int m_audioFrameSamples = 0;
    engine::SwrContextPtr m_resampler;

    bool m_hasVideo = false;
    bool m_hasAudio = false;
    bool m_headerWritten = false;
    bool m_failed = false;
    bool m_finished = false;
    bool m_warnedAudioLength = false;
};
