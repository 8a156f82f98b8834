/*
 * Keeps volumes, mute flags and a stack of tracks on top of the engine's AudioEngine. Muting sends
 * volume 0 to the engine but keeps the stored volume, so unmuting can restore it. The back of the
 * stack is the track pushed last; popping removes it and, unless music is muted, starts the one
 * below.
 */
#include "framework/QMSound.h"

#include "engine/audio/AudioEngine.h"

#include <cstdarg>

using engine::AudioEngine;

QMSound* QMSound::shared()
{
    static QMSound* sound = [] {
        auto* created = new QMSound();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return sound;
}

bool QMSound::init()
{
    m_musicStack.clear();
    // The volumes come before the two unmute calls below, because those send the stored values to
    // the engine.
    m_musicVolume = 1.0f;
    m_effectVolume = 1.0f;
    m_hasCurrentTrack = false;
    m_currentTrack = Music{};
    setIsMusicMute(false);
    setIsEffectMute(false);
    return true;
}

void QMSound::setIsMute(bool mute)
{
    m_mute = mute;
    // Overwrites both separate flags, so a different earlier setting for music or effects is lost.
    setIsMusicMute(mute);
    setIsEffectMute(mute);
}

void QMSound::setIsMusicMute(bool mute)
{
    m_musicMute = mute;
    // With a stored volume of 0.6, muting sends 0 and unmuting sends 0.6 again.
    AudioEngine::getInstance()->setBackgroundMusicVolume(mute ? 0.0f : m_musicVolume);
}

void QMSound::setIsEffectMute(bool mute)
{
    m_effectMute = mute;
    AudioEngine::getInstance()->setEffectsVolume(mute ? 0.0f : m_effectVolume);
}

void QMSound::setMusicVolume(float volume)
{
    m_musicVolume = volume;
    AudioEngine::getInstance()->setBackgroundMusicVolume(volume);
}

void QMSound::setEffectVolume(float volume)
{
    m_effectVolume = volume;
    AudioEngine::getInstance()->setEffectsVolume(volume);
}

void QMSound::playMusic(const char* file)
{
    stopMusic();
    _playMusic(file);
}

void QMSound::_playMusic(const char* file)
{
    // Returning here leaves a running track alone; playMusic, in contrast, has already stopped it
    // by then.
    if (m_musicMute || !file)
        return;
    stopMusic();
    AudioEngine::getInstance()->playBackgroundMusic(file, true);
}

void QMSound::stopMusic() { AudioEngine::getInstance()->stopBackgroundMusic(); }

unsigned QMSound::playEffect(const char* file, bool loop)
{
    if (!file)
        return 0;
    return AudioEngine::getInstance()->playEffect(file, loop);
}

void QMSound::stopEffect(unsigned id) { AudioEngine::getInstance()->stopEffect(id); }

void QMSound::stopAllEffects() { AudioEngine::getInstance()->stopAllEffects(); }

void QMSound::preloadEffects(const char* file, ...)
{
    va_list files;
    va_start(files, file);
    // Variadic arguments carry no count, so the caller must end the list with a null const char*;
    // without it the loop would read past the last argument.
    for (const char* next = file; next; next = va_arg(files, const char*))
        AudioEngine::getInstance()->preloadEffect(next);
    va_end(files);
}

bool QMSound::pushMusic(const char* file, int number)
{
    if (m_hasCurrentTrack && m_currentTrack.number < number)
        return false;
    // Stored even when muting keeps the track from starting, so a later popMusic still removes the
    // right entry.
    m_musicStack.push_back(Music{file ? file : "", number});
    _playMusic(file);
    return true;
}

void QMSound::popMusic()
{
    if (m_musicStack.empty())
        return;
    // Needed for the last track: once the stack is empty, _playMusic is not called and nothing
    // else here would stop the music.
    stopMusic();
    m_musicStack.pop_back();
    if (!m_musicStack.empty())
        _playMusic(m_musicStack.back().file.c_str());
}
