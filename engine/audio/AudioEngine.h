/*
 * Gives the game one shared entry point for sound, standing in front of a single AudioBackend that
 * it owns. Music is addressed by file name and there is one current track, while each effect
 * started yields an id that the pause, resume and stop calls take. Both volumes are also held
 * here, so they can be read without asking the back end.
 */
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

// Background music and sound effects. Names go through the resource search
// paths. The back end is SDL_mixer unless one is installed (tests install a
// RecordingAudioBackend).
class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void end();

    // Ownership moves in with the pointer; callers must std::move their back end and reach it
    // afterwards through getBackend().
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);

    unsigned playEffect(const std::string& file, bool loop = false);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

private:
    AudioEngine() = default;

    std::unique_ptr<AudioBackend> m_backend;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    // Ids are numbered on this side: a back end receives the id in playEffect and hands the same
    // one back.
    unsigned m_nextEffectId = 1;
};

} // namespace engine
