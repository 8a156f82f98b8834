/*
 * Copies the colour channels into an FFmpeg frame, runs that one frame through the PNG encoder and
 * joins the packets it returns. A failed allocation, open or send leads to an empty result.
 */
#include "host/PngEncoder.h"

#include "engine/base/UniqueHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace host {

// Expects at least width * height * 4 bytes in rgba; the size is not checked here.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    std::vector<std::uint8_t> out;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec)
        return out;
    const engine::AVCodecContextPtr contextOwner(avcodec_alloc_context3(codec));
    const engine::AVFramePtr frameOwner(av_frame_alloc());
    const engine::AVPacketPtr packetOwner(av_packet_alloc());
    AVCodecContext* context = contextOwner.get();
    AVFrame* frame = frameOwner.get();
    AVPacket* packet = packetOwner.get();
    if (context && frame && packet) {
        // Size, format and time base must be set before avcodec_open2; the time base has no
        // meaning for a single still.
        context->width = width;
        context->height = height;
        context->pix_fmt = AV_PIX_FMT_RGB24;
        context->time_base = AVRational{1, 25};
        frame->format = AV_PIX_FMT_RGB24;
        frame->width = width;
        frame->height = height;
        if (avcodec_open2(context, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0) {
            const auto rowBytes = static_cast<std::size_t>(width) * 4;
            // Rows in the frame are linesize[0] bytes apart, which may exceed width * 3 because of
            // alignment. At width 2, the red byte of x = 1, y = 1 goes from rgba[12] to offset
            // linesize[0] + 3.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c)
                        frame->data[0][y * frame->linesize[0] + x * 3 + c] =
                            rgba[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x * 4 + c)];
            // The null frame tells the encoder that no more input follows, so the loop can drain
            // it to the end.
            if (avcodec_send_frame(context, frame) >= 0 && avcodec_send_frame(context, nullptr) >= 0)
                while (avcodec_receive_packet(context, packet) >= 0) {
                    out.insert(out.end(), packet->data, packet->data + packet->size);
                    av_packet_unref(packet);
                }
        }
    }
    return out;
}

} // namespace host
