#include "engine/audio/AudioDecoder.h"

#include "engine/base/UniqueHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace engine {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void writeHeader(std::vector<std::uint8_t>& wav)
{
    static const std::uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                            16, 0, 0, 0, 1, 0, kChannels, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            kChannels * 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    std::memcpy(wav.data(), header, sizeof header);
    put32(wav, 24, kRate);
    put32(wav, 28, kRate * kChannels * 2);
    std::uint32_t dataSize = static_cast<std::uint32_t>(wav.size() - 44);
    put32(wav, 4, dataSize + 36);
    put32(wav, 40, dataSize);
}

struct Decoder {
    AVFormatInputPtr format;
    AVCodecContextPtr codec;
    SwrContextPtr resampler;
    AVPacketPtr packet{av_packet_alloc()};
    AVFramePtr frame{av_frame_alloc()};
};

void convert(Decoder& d, const AVFrame* frame, std::vector<std::uint8_t>& wav)
{
    int maxOut = swr_get_out_samples(d.resampler.get(), frame ? frame->nb_samples : 0);
    if (maxOut <= 0)
        return;
    std::size_t at = wav.size();
    wav.resize(at + static_cast<std::size_t>(maxOut) * kChannels * 2);
    std::uint8_t* out = wav.data() + at;
    int got = swr_convert(d.resampler.get(), &out, maxOut, frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                          frame ? frame->nb_samples : 0);
    wav.resize(at + static_cast<std::size_t>(got > 0 ? got : 0) * kChannels * 2);
}
} // namespace

bool decodeAudioToWav(const std::string& path, std::vector<std::uint8_t>& wav)
{
    Decoder d;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    d.format.reset(format);
    if (avformat_find_stream_info(d.format.get(), nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    int stream = av_find_best_stream(d.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return false;
    d.codec.reset(avcodec_alloc_context3(codec));
    if (!d.codec || avcodec_parameters_to_context(d.codec.get(), d.format->streams[stream]->codecpar) < 0
        || avcodec_open2(d.codec.get(), codec, nullptr) < 0)
        return false;

    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* resampler = nullptr;
    const int set = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, kRate, &d.codec->ch_layout,
                                        d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr);
    d.resampler.reset(resampler);
    if (set < 0 || swr_init(resampler) < 0)
        return false;

    wav.assign(44, 0);
    auto drain = [&] {
        while (avcodec_receive_frame(d.codec.get(), d.frame.get()) == 0) {
            convert(d, d.frame.get(), wav);
            av_frame_unref(d.frame.get());
        }
    };
    while (av_read_frame(d.format.get(), d.packet.get()) >= 0) {
        if (d.packet->stream_index == stream && avcodec_send_packet(d.codec.get(), d.packet.get()) == 0)
            drain();
        av_packet_unref(d.packet.get());
    }
    avcodec_send_packet(d.codec.get(), nullptr);
    drain();
    convert(d, nullptr, wav);
    writeHeader(wav);
    return wav.size() > 44;
}

} // namespace engine
