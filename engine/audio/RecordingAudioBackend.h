/*
 * Stands in for a real back end by turning calls into two things a test can inspect: the current
 * state of music, volumes and effects, and an ordered text log. No file is opened, so any path is
 * accepted.
 */
#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Plays nothing; remembers what was asked, for tests.
class RecordingAudioBackend : public AudioBackend {
public:
    // One started effect; its id is the key in m_effects.
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    // The flag is set even when no music is playing; playMusic and stopMusic clear it.
    void pauseMusic() override { m_musicPaused = true; log("pauseMusic"); }
    void resumeMusic() override { m_musicPaused = false; log("resumeMusic"); }
    // Only logged, since no play position is modelled.
    void rewindMusic() override { log("rewindMusic"); }
    bool isMusicPlaying() const override { return !m_music.empty() && !m_musicPaused; }
    // Volumes are stored as given, without clamping, and leave no line in the log.
    void setMusicVolume(float volume) override { m_musicVolume = volume; }

    void preloadEffect(const std::string& path) override { log("preloadEffect " + path); }
    // Entries in effects() stay as they are, even those playing this path.
    void unloadEffect(const std::string& path) override { log("unloadEffect " + path); }
    unsigned playEffect(const std::string& path, bool loop, unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }

    // Empty before the first playMusic and after stopMusic.
    const std::string& music() const { return m_music; }
    bool musicLoops() const { return m_musicLoop; }
    bool musicPaused() const { return m_musicPaused; }
    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }
    // Holds effects started and not yet stopped, paused ones included, in id order.
    const std::map<unsigned, Effect>& effects() const { return m_effects; }
    // Every call in order, as short texts ("playMusic res/sound/bg/x.mp3").
    const std::vector<std::string>& calls() const { return m_calls; }
    // Empties the log only; music, volumes and effects keep their state, so a test can set up
    // first and then check just the later calls.
    void clearCalls() { m_calls.clear(); }

private:
    void log(const std::string& text) { m_calls.push_back(text); }

    std::string m_music;
    bool m_musicLoop = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::map<unsigned, Effect> m_effects;
    std::vector<std::string> m_calls;
};

} // namespace engine
