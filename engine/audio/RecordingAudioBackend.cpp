/*
 * Keeps a model of what would be sounding and appends a line of text to the log for each call
 * handled here. State changes first, then the call is logged, even if it had no effect.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::playMusic(const std::string& path, bool loop)
{
    // The path doubles as the playing mark: isMusicPlaying() takes an empty one as no music.
    m_music = path;
    m_musicLoop = loop;
    m_musicPaused = false;
    log("playMusic " + path);
}

void RecordingAudioBackend::stopMusic()
{
    // The loop flag is left alone, so musicLoops() still tells how the last track was started.
    m_music.clear();
    m_musicPaused = false;
    log("stopMusic");
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop, unsigned id)
{
    // Reusing an id replaces its entry. Effects never finish by themselves here; they stay until
    // stopped.
    m_effects[id] = Effect{path, loop, false};
    log("playEffect " + path);
    return id;
}

void RecordingAudioBackend::pauseEffect(unsigned id)
{
    // find() is used because operator[] would create an effect for an unknown id.
    if (auto it = m_effects.find(id); it != m_effects.end())
        it->second.paused = true;
    log("pauseEffect " + std::to_string(id));
}

void RecordingAudioBackend::resumeEffect(unsigned id)
{
    if (auto it = m_effects.find(id); it != m_effects.end())
        it->second.paused = false;
    log("resumeEffect " + std::to_string(id));
}

void RecordingAudioBackend::stopEffect(unsigned id)
{
    m_effects.erase(id);
    log("stopEffect " + std::to_string(id));
}

void RecordingAudioBackend::pauseAllEffects()
{
    for (auto& [id, effect] : m_effects)
        effect.paused = true;
    log("pauseAllEffects");
}

void RecordingAudioBackend::resumeAllEffects()
{
    for (auto& [id, effect] : m_effects)
        effect.paused = false;
    log("resumeAllEffects");
}

void RecordingAudioBackend::stopAllEffects()
{
    m_effects.clear();
    log("stopAllEffects");
}

} // namespace engine
