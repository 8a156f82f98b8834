/*
 * Gives the game one shared entry point for music and effects and passes the work to a replaceable
 * backend. File names are turned into full paths on the way. The engine keeps both volumes itself,
 * so they outlast a change of backend. Every playback call goes through getBackend, which makes
 * the default backend on first use.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/MixerAudioBackend.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace engine {

namespace {
AudioEngine* g_engine = nullptr;

std::string fullPath(const std::string& file) { return FileUtils::getInstance()->fullPathForFilename(file); }
float clampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
} // namespace

AudioEngine* AudioEngine::getInstance()
{
    if (!g_engine)
        g_engine = new AudioEngine();
    return g_engine;
}

void AudioEngine::end()
{
    // Pointers from getInstance are dead after this. The next getInstance builds a new engine,
    // which knows nothing of the old volumes or backend.
    delete g_engine;
    g_engine = nullptr;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    m_backend = std::move(backend);
    // A new backend is given the stored volumes at once. Passing null drops the current one, and
    // the next call that needs a backend creates the default.
    if (m_backend) {
        m_backend->setMusicVolume(m_musicVolume);
        m_backend->setEffectsVolume(m_effectsVolume);
    }
}

AudioBackend* AudioEngine::getBackend()
{
    // Goes through setBackend so that the default backend gets the stored volumes as well.
    if (!m_backend)
        setBackend(std::make_unique<MixerAudioBackend>());
    return m_backend.get();
}

// Has no effect: a music file first reaches the backend in playBackgroundMusic.
void AudioEngine::preloadBackgroundMusic(const std::string&) {}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) { getBackend()->playMusic(fullPath(file), loop); }
// The flag is ignored; either value just stops the music.
void AudioEngine::stopBackgroundMusic(bool) { getBackend()->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { getBackend()->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { getBackend()->resumeMusic(); }
void AudioEngine::rewindBackgroundMusic() { getBackend()->rewindMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() { return getBackend()->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    // The limited value is what is stored, so 1.5 is kept as 1 and passed on as 1 to later
    // backends.
    m_musicVolume = clampVolume(volume);
    getBackend()->setMusicVolume(m_musicVolume);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop)
{
    // A number is used up even if the effect cannot be played. Callers must keep the returned id,
    // which is 0 on failure, for pausing or stopping.
    unsigned id = m_nextEffectId++;
    return getBackend()->playEffect(fullPath(file), loop, id);
}

void AudioEngine::pauseEffect(unsigned id) { getBackend()->pauseEffect(id); }
void AudioEngine::resumeEffect(unsigned id) { getBackend()->resumeEffect(id); }
void AudioEngine::stopEffect(unsigned id) { getBackend()->stopEffect(id); }
void AudioEngine::pauseAllEffects() { getBackend()->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { getBackend()->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { getBackend()->stopAllEffects(); }
void AudioEngine::preloadEffect(const std::string& file) { getBackend()->preloadEffect(fullPath(file)); }
// Resolves the name just as preloadEffect does, so both give the backend the same path for the
// same file.
void AudioEngine::unloadEffect(const std::string& file) { getBackend()->unloadEffect(fullPath(file)); }

void AudioEngine::setEffectsVolume(float volume)
{
    m_effectsVolume = clampVolume(volume);
    getBackend()->setEffectsVolume(m_effectsVolume);
}

} // namespace engine
