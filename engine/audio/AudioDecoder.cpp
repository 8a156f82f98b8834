/*
 * Turns the audio of a file into WAV data with FFmpeg. decode opens the file, picks a stream and
 * pushes each decoded frame through convert, which resamples it and hands the bytes to a sink. The
 * two public functions differ in their sink: one appends to a vector, the other writes to a file.
 * Both leave room for the header and fill it in last, since the data size is known only then.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/base/UniqueHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace engine {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;

// The 44-byte header of a 16-bit stereo 44.1 kHz WAV holding dataSize bytes.
std::array<std::uint8_t, 44> wavHeader(std::uint32_t dataSize)
{
    // Fields that depend on rate or size start as 0 and are filled in below. kChannels * 2 is the
    // size of one stereo sample pair, 4 bytes.
    std::array<std::uint8_t, 44> header = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                           16, 0, 0, 0, 1, 0, kChannels, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           kChannels * 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    // WAV numbers are stored low byte first, so the bytes are shifted out one by one, whatever the
    // machine's own order.
    const auto put32 = [&header](std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i)
            header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // This size leaves out the first 8 bytes of the file, so it counts the other 36 header bytes
    // plus the data.
    put32(4, dataSize + 36);
    put32(24, kRate);
    put32(28, kRate * kChannels * 2);
    put32(40, dataSize);
    return header;
}

// Owns all FFmpeg objects of one decoding, so every early return in decode frees what was made so
// far.
struct Decoder {
    AVFormatInputPtr format;
    AVCodecContextPtr codec;
    SwrContextPtr resampler;
    AVPacketPtr packet{av_packet_alloc()};
    AVFramePtr frame{av_frame_alloc()};
    std::vector<std::uint8_t> samples; // one frame's converted samples
};

using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

// A null frame feeds nothing in and draws out the samples the resampler still holds.
bool convert(Decoder& d, const AVFrame* frame, const Sink& sink)
{
    // This is an upper limit for sizing the buffer; swr_convert tells how many samples really
    // came. Each takes 4 bytes, so 1024 samples need 4096.
    int maxOut = swr_get_out_samples(d.resampler.get(), frame ? frame->nb_samples : 0);
    if (maxOut <= 0)
        return true;
    d.samples.resize(static_cast<std::size_t>(maxOut) * kChannels * 2);
    std::uint8_t* out = d.samples.data();
    int got = swr_convert(d.resampler.get(), &out, maxOut, frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                          frame ? frame->nb_samples : 0);
    return got <= 0 || sink(out, static_cast<std::size_t>(got) * kChannels * 2);
}

// Feeds the file's first audio stream to sink as 16-bit stereo 44.1 kHz
// samples, frame by frame; false when it cannot be read or sink refuses.
bool decode(const std::string& path, const Sink& sink)
{
    Decoder d;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    // Ownership passes to d only after a successful open, as FFmpeg leaves nothing to free when
    // opening fails.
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
    // Handed over before the check, so that a resampler whose set-up fails is freed too.
    d.resampler.reset(resampler);
    if (set < 0 || swr_init(resampler) < 0)
        return false;

    bool ok = true;
    // One packet can yield several frames or none, so frames are taken until the decoder has no
    // more. Once the sink has refused, the rest are taken but not converted.
    auto drain = [&] {
        while (avcodec_receive_frame(d.codec.get(), d.frame.get()) == 0) {
            ok = ok && convert(d, d.frame.get(), sink);
            av_frame_unref(d.frame.get());
        }
    };
    while (ok && av_read_frame(d.format.get(), d.packet.get()) >= 0) {
        // Packets of other streams, such as cover art, are skipped.
        if (d.packet->stream_index == stream && avcodec_send_packet(d.codec.get(), d.packet.get()) == 0)
            drain();
        av_packet_unref(d.packet.get());
    }
    // A null packet marks the end of input and makes the decoder release the frames it held back;
    // the resampler's remainder follows after them.
    avcodec_send_packet(d.codec.get(), nullptr);
    drain();
    return ok && convert(d, nullptr, sink);
}
} // namespace

bool decodeAudioToWav(const std::string& path, std::vector<std::uint8_t>& wav)
{
    // Earlier contents are lost even when decoding fails. The 44 zero bytes keep the header's
    // place.
    wav.assign(44, 0);
    const bool read = decode(path, [&wav](const std::uint8_t* bytes, std::size_t size) {
        wav.insert(wav.end(), bytes, bytes + size);
        return true;
    });
    // Just 44 bytes means that no sample was decoded, which counts as failure.
    if (!read || wav.size() <= 44)
        return false;
    const auto header = wavHeader(static_cast<std::uint32_t>(wav.size() - 44));
    std::copy(header.begin(), header.end(), wav.begin());
    return true;
}

bool decodeAudioToWavFile(const std::string& path, std::FILE* out)
{
    // Skips the header's place, so out must be seekable.
    if (!out || std::fseek(out, 44, SEEK_SET) != 0)
        return false;
    std::uint64_t dataSize = 0;
    const bool read = decode(path, [out, &dataSize](const std::uint8_t* bytes, std::size_t size) {
        dataSize += size;
        return std::fwrite(bytes, 1, size, out) == size;
    });
    // The header's size field holds dataSize + 36 in 32 bits, so larger data cannot be described.
    if (!read || dataSize == 0 || dataSize > UINT32_MAX - 36)
        return false;
    const auto header = wavHeader(static_cast<std::uint32_t>(dataSize));
    // The header goes in last, then out is flushed and rewound so the caller can read from the
    // beginning.
    return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), out) == header.size()
           && std::fflush(out) == 0 && std::fseek(out, 0, SEEK_SET) == 0;
}

} // namespace engine
