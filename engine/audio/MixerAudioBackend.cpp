/*
 * Plays music and effects through SDL_mixer, one music track plus up to 32 effects at once. The
 * constructor sets m_open only after both the audio subsystem and the device have opened, and the
 * mixer calls depend on that flag or on state that can exist only when it is set. Effects are
 * loaded once per path into m_effects and then played on whichever channel is free, with
 * m_channelIds linking the channel to the caller's id. Files the mixer is not asked to read
 * directly are first decoded to WAV, in a temporary file for music and in memory for effects.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/audio/AudioDecoder.h"
#include "engine/platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <vector>

namespace engine {

namespace {
// Decides by the extension alone, ignoring case: "bg/Theme.M4A" gives "m4a" and is decoded, while
// a name without a dot goes straight to the mixer.
bool needsDecoding(const std::string& path)
{
    auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold in non-ASCII names.
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "m4a" || ext == "aac" || ext == "mp4";
}

// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.7 gives 89.6, plus 0.5 is 90.1, so 90.
// Truncating alone would give 89.
int mixVolume(float volume) { return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f); }
} // namespace

MixerAudioBackend::MixerAudioBackend()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio system (%s); playing silently", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log("audio: cannot open the device (%s); playing silently", Mix_GetError());
        return;
    }
    // Caps the effects that can sound together; when all 32 channels are busy, playEffect finds
    // none and starts nothing.
    Mix_AllocateChannels(32);
    m_open = true;
}

MixerAudioBackend::~MixerAudioBackend()
{
    if (!m_open)
        return;
    // Playback stops before the chunks and the music are freed, since the channels still point at
    // their samples.
    Mix_HaltChannel(-1);
    stopMusic();
    m_effects.clear(); // the chunks go before the mixer closes
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop)
{
    if (!m_open)
        return;
    // The old track goes first, so a failed load below leaves silence and a null m_music, not the
    // previous track.
    stopMusic();
    if (needsDecoding(path)) {
        // Decoded music runs to megabytes: it goes to a nameless temporary
        // file the mixer streams from, closed (and so gone) with the music.
        std::FILE* decoded = std::tmpfile();
        if (decoded && decodeAudioToWavFile(path, decoded)) {
            // Ownership passes along a chain: SDL_TRUE makes the stream close the FILE, and the 1
            // in Mix_LoadMUS_RW makes the mixer close the stream. Only when no stream was made
            // must the file be closed here.
            SDL_RWops* source = SDL_RWFromFP(decoded, SDL_TRUE);
            if (source)
                m_music.reset(Mix_LoadMUS_RW(source, 1));
            else
                std::fclose(decoded);
        } else if (decoded) {
            std::fclose(decoded);
        }
    } else {
        m_music.reset(Mix_LoadMUS(path.c_str()));
    }
    if (!m_music) {
        log("audio: cannot load music %s", path.c_str());
        return;
    }
    // For music the count is the number of plays, so 1 means once. Mix_PlayChannel counts repeats
    // instead, which is why playEffect passes 0 for the same thing.
    Mix_PlayMusic(m_music.get(), loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic()
{
    if (!m_open)
        return;
    // Halting comes before the reset, which frees the music object that was playing.
    Mix_HaltMusic();
    m_music.reset();
}

void MixerAudioBackend::pauseMusic() { if (m_open) Mix_PauseMusic(); }
void MixerAudioBackend::resumeMusic() { if (m_open) Mix_ResumeMusic(); }
void MixerAudioBackend::rewindMusic() { if (m_open) Mix_RewindMusic(); }
// Mix_PlayingMusic stays true for paused music, so the paused state has to be ruled out
// separately.
bool MixerAudioBackend::isMusicPlaying() const { return m_open && Mix_PlayingMusic() && !Mix_PausedMusic(); }
void MixerAudioBackend::setMusicVolume(float volume) { if (m_open) Mix_VolumeMusic(mixVolume(volume)); }

// Returns the cached sound for the path, or loads and caches it. The pointer leads into m_effects
// and holds until that entry is erased. Failures return null and are not cached, so the next call
// reads the file again.
MixerAudioBackend::Sound* MixerAudioBackend::loadEffect(const std::string& path)
{
    if (!m_open)
        return nullptr;
    auto found = m_effects.find(path);
    if (found != m_effects.end())
        return &found->second;
    Sound sound;
    if (needsDecoding(path)) {
        // The chunk copies the samples; the decoded file goes once loaded.
        std::vector<std::uint8_t> wav;
        if (decodeAudioToWav(path, wav))
            sound.chunk.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1));
    } else {
        sound.chunk.reset(Mix_LoadWAV(path.c_str()));
    }
    if (!sound.chunk) {
        log("audio: cannot load effect %s", path.c_str());
        return nullptr;
    }
    return &m_effects.emplace(path, std::move(sound)).first->second;
}

// A failed preload costs nothing more: playing the effect tries the file again.
void MixerAudioBackend::preloadEffect(const std::string& path)
{
    if (m_open && !loadEffect(path))
        log("audio: effect %s not preloaded", path.c_str());
}

void MixerAudioBackend::unloadEffect(const std::string& path)
{
    auto found = m_effects.find(path);
    if (found == m_effects.end())
        return;
    // Passing -1 only asks for the channel count. Each channel still using this chunk is halted
    // before the erase below frees it.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_GetChunk(channel) == found->second.chunk.get())
            Mix_HaltChannel(channel);
    m_effects.erase(found);
}

unsigned MixerAudioBackend::playEffect(const std::string& path, bool loop, unsigned id)
{
    Sound* sound = loadEffect(path);
    if (!sound)
        return id; // ids stay valid handles even when nothing plays
    // -1 picks the first free channel; a loop count of 0 plays the effect once.
    int channel = Mix_PlayChannel(-1, sound->chunk.get(), loop ? -1 : 0);
    if (channel < 0)
        return id;
    // Volume belongs to the channel, not to the sound, so the current effects volume is set again
    // on each play.
    Mix_Volume(channel, mixVolume(m_effectsVolume));
    // Overwrites the id of whatever used this channel before, so an old id no longer finds, and
    // cannot pause or stop, the new sound.
    m_channelIds[channel] = id;
    return id;
}

// Searches by value, because the map is keyed by channel. Gives -1 for an id that never got a
// channel or whose channel has since been reused, and the callers then do nothing.
int MixerAudioBackend::channelOf(unsigned id) const
{
    for (const auto& [channel, channelId] : m_channelIds)
        if (channelId == id)
            return channel;
    return -1;
}

void MixerAudioBackend::pauseEffect(unsigned id) { if (int c = channelOf(id); c >= 0) Mix_Pause(c); }
void MixerAudioBackend::resumeEffect(unsigned id) { if (int c = channelOf(id); c >= 0) Mix_Resume(c); }
void MixerAudioBackend::stopEffect(unsigned id)
{
    if (int c = channelOf(id); c >= 0) {
        Mix_HaltChannel(c);
        m_channelIds.erase(c);
    }
}
void MixerAudioBackend::pauseAllEffects() { if (m_open) Mix_Pause(-1); }
void MixerAudioBackend::resumeAllEffects() { if (m_open) Mix_Resume(-1); }
void MixerAudioBackend::stopAllEffects()
{
    if (m_open)
        Mix_HaltChannel(-1);
    m_channelIds.clear();
}

void MixerAudioBackend::setEffectsVolume(float volume)
{
    // Kept even without a device, and needed by playEffect for sounds started later.
    m_effectsVolume = volume;
    if (m_open)
        Mix_Volume(-1, mixVolume(volume));
}

} // namespace engine
