// The recorder on a file of raw BGRA frames, as one whole process, so the run
// script can time it beside the ffmpeg command line on the same frames.
//   bench_recorder make FRAMES W H N   writes N moving test frames
//   bench_recorder record FRAMES OUT.mp4 W H
#include "video/VideoRecorderAndroid.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int makeFrames(const char* path, int w, int h, int n)
{
    std::FILE* out = std::fopen(path, "wb");
    if (!out)
        return 1;
    std::vector<unsigned char> frame(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int f = 0; f < n; ++f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &frame[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
                p[0] = static_cast<unsigned char>(x + f * 3);
                p[1] = static_cast<unsigned char>(y * 2 - f);
                p[2] = static_cast<unsigned char>((x ^ y) + f);
                p[3] = 255;
            }
        if (std::fwrite(frame.data(), 1, frame.size(), out) != frame.size()) {
            std::fclose(out);
            return 1;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int record(const char* framesPath, const char* outPath, int w, int h)
{
    std::FILE* in = std::fopen(framesPath, "rb");
    if (!in)
        return 1;
    VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(outPath, w, h);
    if (!recorder || recorder->startRecording() < 0) {
        std::fclose(in);
        return 1;
    }
    std::vector<unsigned char> frame((static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + 4) * 4);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // One frame a 1/25 s slot, from a first capture time that is not 0.
    std::uint32_t timeMs = 1000;
    while (std::fread(frame.data(), 1, bytes, in) == bytes) {
        recorder->appendVideoSample(frame.data(), timeMs);
        timeMs += 40;
    }
    std::fclose(in);
    recorder->finishRecording();
    return recorder->hasFailed() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "make") == 0)
        return makeFrames(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc == 6 && std::strcmp(argv[1], "record") == 0)
        return record(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    std::fprintf(stderr, "usage: bench_recorder make FRAMES W H N | record FRAMES OUT.mp4 W H\n");
    return 2;
}
