/*
 * Declares the SDL_mixer back end, which owns the current music and a cache of loaded effects and
 * translates between the caller's effect ids and mixer channels.
 */
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/base/UniqueHandles.h"

#include <map>
#include <string>

// Named here without including the mixer's own header.
struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// SDL_mixer. Without an audio device it stays silent and says so once.
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    struct Sound {
        MixChunkPtr chunk;
    };
    // Null when there is no device or the file cannot be loaded, so the result must be checked.
    [[nodiscard]] Sound* loadEffect(const std::string& path);
    int channelOf(unsigned id) const;

    // True only after the constructor has opened the device; while false, nothing is loaded or
    // played.
    bool m_open = false;
    MixMusicPtr m_music;
    // Keyed by path. Map nodes do not move, so a Sound pointer survives later insertions.
    std::map<std::string, Sound> m_effects;
    // Channel to effect id. An entry stays after its sound ends by itself, until the channel is
    // reused or the effect is stopped.
    std::map<int, unsigned> m_channelIds;
    float m_effectsVolume = 1.0f;
};

} // namespace engine
