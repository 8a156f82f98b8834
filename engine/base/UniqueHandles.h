/*
 * Pairs each C handle with a stateless deleter and a unique_ptr alias, so a handle has one owner,
 * can be moved but not copied, and is freed when that owner goes. The deleters are only declared,
 * since their bodies need the library headers. AVFormatContext has two of them because inputs and
 * outputs are closed by different calls, so the alias must match the way the context was opened.
 */
#pragma once

#include <memory>

// Handles of the C libraries (FFmpeg, curl, SDL), each freed by its own
// function. Declarations only: including this pulls in none of their headers.
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;
struct curl_mime;
struct curl_slist;
struct SDL_RWops;
struct SDL_Surface;
struct Mix_Chunk;
// The struct tag is declared here because the public name Mix_Music is a typedef of it; the same
// holds for TTF_Font below.
struct _Mix_Music;
struct _TTF_Font;

namespace engine {

// An input opened with avformat_open_input.
struct AVFormatInputDeleter { void operator()(AVFormatContext* context) const; };
// An output made with avformat_alloc_output_context2; closes its file too.
struct AVFormatOutputDeleter { void operator()(AVFormatContext* context) const; };
// Freeing an opened codec context closes the codec too.
struct AVCodecContextDeleter { void operator()(AVCodecContext* context) const; };
// Also drops the frame's references to its data buffers; a buffer referenced elsewhere lives on.
struct AVFrameDeleter { void operator()(AVFrame* frame) const; };
struct AVPacketDeleter { void operator()(AVPacket* packet) const; };
struct SwsContextDeleter { void operator()(SwsContext* context) const; };
struct SwrContextDeleter { void operator()(SwrContext* context) const; };
// CURL is void in curl's own header.
struct CurlEasyDeleter { void operator()(void* curl) const; };
// curl does not copy a header list given to an easy handle, so the list must outlive the transfer
// that uses it.
struct CurlSlistDeleter { void operator()(curl_slist* list) const; };
struct CurlMimeDeleter { void operator()(curl_mime* form) const; };
struct SDLSurfaceDeleter { void operator()(SDL_Surface* surface) const; };
struct SDLRWopsDeleter { void operator()(SDL_RWops* stream) const; };
struct MixChunkDeleter { void operator()(Mix_Chunk* chunk) const; };
struct MixMusicDeleter { void operator()(_Mix_Music* music) const; };
// Fonts must be closed before TTF_Quit, so an owner must not outlive the library's shutdown.
struct TTFFontDeleter { void operator()(_TTF_Font* font) const; };

using AVFormatInputPtr = std::unique_ptr<AVFormatContext, AVFormatInputDeleter>;
using AVFormatOutputPtr = std::unique_ptr<AVFormatContext, AVFormatOutputDeleter>;
using AVCodecContextPtr = std::unique_ptr<AVCodecContext, AVCodecContextDeleter>;
using AVFramePtr = std::unique_ptr<AVFrame, AVFrameDeleter>;
using AVPacketPtr = std::unique_ptr<AVPacket, AVPacketDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;
using CurlEasyPtr = std::unique_ptr<void, CurlEasyDeleter>;
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlMimePtr = std::unique_ptr<curl_mime, CurlMimeDeleter>;
using SDLSurfacePtr = std::unique_ptr<SDL_Surface, SDLSurfaceDeleter>;
using SDLRWopsPtr = std::unique_ptr<SDL_RWops, SDLRWopsDeleter>;
using MixChunkPtr = std::unique_ptr<Mix_Chunk, MixChunkDeleter>;
using MixMusicPtr = std::unique_ptr<_Mix_Music, MixMusicDeleter>;
using TTFFontPtr = std::unique_ptr<_TTF_Font, TTFFontDeleter>;

} // namespace engine
