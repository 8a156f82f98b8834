#pragma once

#include "engine/base/UniqueHandles.h"
#include "engine/scene/Node.h"

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine {
class Texture2D;
}

// Plays a recorded video inside the scene, one frame per step: decodes the
// video stream, converts each frame to RGBA and hands it out as a texture
// the caller shows on its sprite. Sound is not played.
//
// Calling order: create(), initWithVideoPath(), then per step stepFrame()
// and, only when it returned true, convertFrameToRGB() and
// imageFromAVPicture(). Everything runs on the rendering thread.
class VideoFrameExtractor : public engine::Node {
public:
    // Cache key of the current frame's texture; every extractor shares it,
    // so at most one frame texture is cached at a time.
    static constexpr const char* kFrameTextureKey = "_VIDEO_FRAME_TEXTURE";

    [[nodiscard]] static VideoFrameExtractor* create();
    ~VideoFrameExtractor() override;

    // True when the file opened and its video decoder is ready. The path goes
    // through the engine's file utilities. A file without a video stream is
    // refused.
    [[nodiscard]] bool initWithVideoPath(const std::string& path);
    // The RGBA picture of output width x height and the converter to it.
    void setupScaler();
    // Reads until one video frame has been decoded; false at the end of the
    // file (every frame the decoder still held has been given out), on a
    // read error, or when nothing is open.
    bool stepFrame();
    // The last decoded frame into the RGBA picture.
    void convertFrameToRGB();
    // The RGBA picture as the texture cached under kFrameTextureKey,
    // replacing the one there; null when nothing was converted.
    engine::Texture2D* imageFromAVPicture();

    int getOutputWidth() const { return m_outputWidth; }
    int getOutputHeight() const { return m_outputHeight; }
    int getVideoStreamIndex() const { return m_videoStream; }
    int getAudioStreamIndex() const { return m_audioStream; }
    const unsigned char* getRGBAPicture() const { return m_picture[0]; }

private:
    void close();
    void freeScaler();
    static AVCodecContext* openDecoder(AVFormatContext* input, int stream);

    engine::AVFormatInputPtr m_input;
    int m_videoStream = -1;
    int m_audioStream = -1;
    engine::AVCodecContextPtr m_videoDecoder;
    engine::AVCodecContextPtr m_audioDecoder;
    engine::AVFramePtr m_frame;
    engine::AVPacketPtr m_packet;
    bool m_draining = false;
    bool m_hasFrame = false;

    unsigned char* m_picture[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_pictureStride[4] = {0, 0, 0, 0};
    bool m_hasPicture = false;
    engine::SwsContextPtr m_converter;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
};
