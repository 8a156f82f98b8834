/*
 * Frees each C handle with its own library's function, which is what the unique_ptr aliases run
 * when an owner lets go. The library headers are included here because these bodies need the real
 * declarations.
 */
#include "engine/base/UniqueHandles.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <curl/curl.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

// FFmpeg takes the address of the pointer and nulls it, which here affects just the local
// parameter. The same goes for the other deleters that pass an address.
void AVFormatInputDeleter::operator()(AVFormatContext* context) const { avformat_close_input(&context); }

void AVFormatOutputDeleter::operator()(AVFormatContext* context) const
{
    if (!context)
        return;
    // Formats with AVFMT_NOFILE manage their own output, so pb is not closed for them. Closing
    // comes before the free, because pb is reached through the context.
    if (context->pb && context->oformat && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

void AVCodecContextDeleter::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void AVFrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void AVPacketDeleter::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void SwsContextDeleter::operator()(SwsContext* context) const { sws_freeContext(context); }
void SwrContextDeleter::operator()(SwrContext* context) const { swr_free(&context); }
void CurlEasyDeleter::operator()(void* curl) const { curl_easy_cleanup(curl); }
void CurlSlistDeleter::operator()(curl_slist* list) const { curl_slist_free_all(list); }
void CurlMimeDeleter::operator()(curl_mime* form) const { curl_mime_free(form); }
void SDLSurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
// Closing also frees the SDL_RWops itself.
void SDLRWopsDeleter::operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
void MixChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void MixMusicDeleter::operator()(_Mix_Music* music) const { Mix_FreeMusic(music); }
void TTFFontDeleter::operator()(_TTF_Font* font) const { TTF_CloseFont(font); }

} // namespace engine
