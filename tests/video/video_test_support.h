/*
 * Helpers that make small clips for the video tests and look inside finished ones. recordClip
 * drives a VideoRecorderAndroid with picture data from solidFrame and sound from toneBuffer, and
 * probe reads a file back through libavformat into a plain struct for the tests to check. tempDir
 * supplies the folder such files go to. The functions hold no state of their own: the tone's
 * position, for one, lives in a counter that the caller passes in.
 */
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "video/VideoRecorderAndroid.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace videotest {

// The libraries' information lines would bury the test output.
inline const bool kQuietLibraries = [] {
    // The variable is inline, so all sources that include this header share one copy and the
    // lambda runs once per program.
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

// A fresh folder for the running test under the build tree.
inline std::string tempDir(const std::string& name)
{
    namespace fs = std::filesystem;
    std::string test = "none";
    // Outside a running test gtest has no current test info, and the folder then goes under
    // "none".
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test = std::string(info->test_suite_name()) + "." + info->name();
    fs::path dir = fs::path(TQ_BINARY_DIR) / "test_video_tmp" / test / name;
    std::error_code ec;
    // Leftovers of an earlier run go first. Asking twice for the same name within one test
    // therefore empties the folder again. Errors land in ec and are not reported here.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    // The trailing slash lets callers append a file name directly.
    return dir.string() + "/";
}

// What libavformat sees in a file.
struct Probe {
    bool opened = false;
    int streams = 0;
    double duration = 0; // seconds, 0 when unknown
    AVCodecID videoCodec = AV_CODEC_ID_NONE;
    AVCodecID audioCodec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int64_t> videoSlots; // packet times in 1/25 s, file order
    int audioPackets = 0;
};

inline Probe probe(const std::string& path)
{
    Probe p;
    AVFormatContext* input = nullptr;
    // A failed open leaves no context to close; from here on each way out has to close it.
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return p;
    if (avformat_find_stream_info(input, nullptr) < 0) {
        avformat_close_input(&input);
        return p;
    }
    p.opened = true;
    p.streams = static_cast<int>(input->nb_streams);
    if (input->duration != AV_NOPTS_VALUE)
        p.duration = static_cast<double>(input->duration) / AV_TIME_BASE;
    // With several streams of one kind, the last one's values stay.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* par = input->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            p.videoCodec = par->codec_id;
            p.width = par->width;
            p.height = par->height;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            p.audioCodec = par->codec_id;
            p.sampleRate = par->sample_rate;
            p.channels = par->ch_layout.nb_channels;
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
        const AVStream* stream = input->streams[packet->stream_index];
        // Packet times come in the stream's own time base: 1024 in units of 1/12800 s becomes slot
        // 2.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            p.videoSlots.push_back(av_rescale_q(packet->pts, stream->time_base, AVRational{1, 25}));
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            ++p.audioPackets;
        // The packet is reused, so its data must be released before the next read.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&input);
    return p;
}

// A w x h BGRA frame of one colour, with the capture's 4 spare pixels.
inline std::vector<unsigned char> solidFrame(int w, int h, unsigned char b, unsigned char g, unsigned char r)
{
    // For 64 x 48 this is 3076 pixels, 12304 bytes; the spare ones get the colour too.
    std::vector<unsigned char> frame(static_cast<std::size_t>(w * h + 4) * 4);
    for (std::size_t i = 0; i + 3 < frame.size(); i += 4) {
        frame[i] = b;
        frame[i + 1] = g;
        frame[i + 2] = r;
        frame[i + 3] = 255;
    }
    return frame;
}

// One microphone buffer of a 440 Hz stereo tone, continuing at `sample`.
inline std::vector<unsigned char> toneBuffer(int samples, long& sample)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(samples) * 4);
    // The caller's counter moves along, so the next buffer goes on at the same phase without a
    // click.
    for (int i = 0; i < samples; ++i, ++sample) {
        const auto value =
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(sample) / 44100.0));
        for (int channel = 0; channel < 2; ++channel) {
            // Interleaved 16-bit samples, low byte first: the second channel of sample 3 starts at
            // byte 14.
            const std::size_t at = static_cast<std::size_t>(i * 4 + channel * 2);
            bytes[at] = static_cast<unsigned char>(value & 0xff);
            bytes[at + 1] = static_cast<unsigned char>((value >> 8) & 0xff);
        }
    }
    return bytes;
}

// Records `seconds` of camera frames at 30 per second (capture times from
// 1000 ms) of one colour, with the tone fed as the microphone would.
inline bool recordClip(const std::string& path, int w, int h, double seconds, unsigned char b = 40,
                       unsigned char g = 160, unsigned char r = 220)
{
    engine::AutoreleasePool pool;
    engine::RefPtr<VideoRecorderAndroid> recorder(VideoRecorderAndroid::create(path, w, h));
    if (!recorder || recorder->startRecording() < 0)
        return false;
    const std::vector<unsigned char> frame = solidFrame(w, h, b, g, r);
    const int n = recorder->getAudioFrameSize();
    long sample = 0;
    const int frames = static_cast<int>(seconds * 30);
    for (int i = 0; i < frames; ++i) {
        // Computed from i each time, so rounding does not add up: 1000, 1033, 1066, 1100.
        const auto time = static_cast<std::uint32_t>(1000 + i * 1000 / 30);
        recorder->appendVideoSample(frame.data(), time);
        // Sound up to this frame's time.
        while (n > 0 && sample < static_cast<long>(i + 1) * 44100 / 30) {
            // Each frame is worth 1470 samples. With buffers of 1024 the first frame takes two and
            // the second one more. A size of 0 would never advance the counter, hence the check of
            // n.
            std::vector<unsigned char> buffer = toneBuffer(n, sample);
            recorder->appendAudioSample(buffer.data());
        }
    }
    recorder->finishRecording();
    // The append and finish calls are not checked one by one; the flag is read once at the end.
    return !recorder->hasFailed();
}

} // namespace videotest
