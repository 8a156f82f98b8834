// Checks a round's recording: an H.264 video stream and an AAC audio stream,
// and a length within a second of the expected one.
//   recording_check FILE EXPECTED_SECONDS
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Prefers the stream's own duration, counted in time_base units: 450000 units of 1/90000 s are 5
// s. Without one it falls back to the container's duration, and to 0 when that is unknown too.
double streamSeconds(const AVFormatContext* format, const AVStream* stream)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    // The container counts in AV_TIME_BASE units, a million to the second, not in the stream's
    // time base.
    return format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
}

} // namespace

// Exits with 2 for wrong usage, 1 for a recording that fails a check and 0 when all checks pass.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: recording_check FILE EXPECTED_SECONDS\n");
        return 2;
    }
    const double expected = std::atof(argv[2]);
    AVFormatContext* format = nullptr;
    // On failure the library frees the context itself, so returning here needs no close.
    if (avformat_open_input(&format, argv[1], nullptr, nullptr) < 0) {
        std::fprintf(stderr, "%s: cannot be opened\n", argv[1]);
        return 1;
    }
    // From here on failures only set the status, so one run reports every problem and still
    // reaches the close at the end.
    int status = 0;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        std::fprintf(stderr, "%s: no stream information\n", argv[1]);
        status = 1;
    }
    const AVStream* video = nullptr;
    const AVStream* audio = nullptr;
    // The first stream of each kind is the one checked; later ones are ignored.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !video)
            video = stream;
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !audio)
            audio = stream;
    }
    if (!video || video->codecpar->codec_id != AV_CODEC_ID_H264) {
        std::fprintf(stderr, "%s: no H.264 video stream\n", argv[1]);
        status = 1;
    }
    if (!audio || audio->codecpar->codec_id != AV_CODEC_ID_AAC) {
        std::fprintf(stderr, "%s: no AAC audio stream\n", argv[1]);
        status = 1;
    }
    for (const AVStream* stream : {video, audio}) {
        // A missing stream has already been reported above.
        if (!stream)
            continue;
        const double seconds = streamSeconds(format, stream);
        const char* kind = stream == video ? "video" : "audio";
        std::printf("%s: %s %.2f s (expected %.2f s)\n", argv[1], kind, seconds, expected);
        // A difference of exactly one second still passes.
        if (std::fabs(seconds - expected) > 1.0) {
            std::fprintf(stderr, "%s: the %s lasts %.2f s, not %.2f s within a second\n", argv[1], kind, seconds,
                         expected);
            status = 1;
        }
    }
    avformat_close_input(&format);
    return status;
}
