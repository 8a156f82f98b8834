#pragma once

#include "engine/base/Ref.h"

#include <deque>
#include <string>

// The game's one door to music and effects: volumes, mute flags and a stack
// of music tracks that a screen can put over the current one and take off.
class QMSound : public engine::Ref {
public:
    static QMSound* shared();

    QMSound() = default;
    [[nodiscard]] virtual bool init();

    void setIsMute(bool mute);
    bool getIsMute() const { return m_mute; }
    void setIsMusicMute(bool mute);
    bool getIsMusicMute() const { return m_musicMute; }
    void setIsEffectMute(bool mute);
    bool getIsEffectMute() const { return m_effectMute; }

    // Applied to the engine at once, also while muted.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return m_musicVolume; }
    void setEffectVolume(float volume);
    float getEffectVolume() const { return m_effectVolume; }

    void playMusic(const char* file);
    // Starts nothing while music is muted (nor later, on unmuting).
    void _playMusic(const char* file);
    void stopMusic();

    unsigned playEffect(const char* file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Files up to the first null entry.
    void preloadEffects(const char* file, ...);

    bool pushMusic(const char* file, int number);
    void popMusic();
    std::size_t getMusicStackSize() const { return m_musicStack.size(); }

    int configure(int n) { return n; }
    void dump() {}
    void active() {}

private:
    struct Music {
        std::string file; // our own copy: callers pass short-lived texts
        int number = 0;
    };

    bool m_mute = false;
    bool m_musicMute = false;
    bool m_effectMute = false;
    float m_musicVolume = 1.0f;
    float m_effectVolume = 1.0f;
    bool m_hasCurrentTrack = false;
    Music m_currentTrack;
    std::deque<Music> m_musicStack;
};
