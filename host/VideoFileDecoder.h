#pragma once

#include "engine/base/UniqueHandles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Decodes the video stream of a file or URL (a picture file is a stream of
// one) into RGBA pictures, at the stream's own size or scaled to a fixed one.
class VideoFileDecoder {
public:
    VideoFileDecoder();
    ~VideoFileDecoder();
    VideoFileDecoder(const VideoFileDecoder&) = delete;
    VideoFileDecoder& operator=(const VideoFileDecoder&) = delete;

    // A width and height of 0 keep each picture's own size.
    bool open(const std::string& url, int width = 0, int height = 0);

    // The next picture; false at the end of the stream (the last picture stays).
    bool next();
    // Decodes on to the picture shown at the time; false past the end.
    bool decodeTo(double seconds);
    void seek(double seconds);

    const std::vector<std::uint8_t>& rgba() const { return m_rgba; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    double time() const { return m_time; }
    double duration() const { return m_duration; }
    bool hasPicture() const { return m_hasPicture; }

private:
    void convert();

    engine::AVFormatInputPtr m_format;
    engine::AVCodecContextPtr m_codec;
    engine::AVFramePtr m_frame;
    engine::AVPacketPtr m_packet;
    engine::SwsContextPtr m_scaler;
    int m_stream = -1;
    double m_timeBase = 1;
    double m_time = 0;
    double m_duration = 0;
    bool m_draining = false;
    bool m_hasPicture = false;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgba;
};

} // namespace host
