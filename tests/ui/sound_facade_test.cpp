/*
 * Checks the sound facade against a recording back end: commands go in through QMSound::shared(),
 * and m_audio shows what reached the engine underneath. The facade is one object for the whole
 * process, so the tests rely on UiTest::SetUp to initialise it anew and install a new recorder.
 * The stored volume, the mute flag and the volume in the back end are separate things here, and
 * several tests check how they differ.
 */
#include "ui_support.h"

#include "framework/QMSound.h"

#include <gmock/gmock.h>

#include <cstring>

using ::testing::EndsWith;
using ::testing::IsEmpty;

namespace {

class SoundFacade : public uitest::UiTest {
protected:
    QMSound* sound() { return QMSound::shared(); }
};

TEST_F(SoundFacade, StartsAtFullVolumeUnmuted)
{
    EXPECT_FLOAT_EQ(sound()->getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sound()->getEffectVolume(), 1.0f);
    EXPECT_FALSE(sound()->getIsMusicMute());
    EXPECT_FALSE(sound()->getIsEffectMute());
    EXPECT_FLOAT_EQ(m_audio->musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(m_audio->effectsVolume(), 1.0f);
    EXPECT_EQ(sound()->configure(7), 7);
}

// Playing while muted still has an effect: the running track is dropped and the new one is not
// remembered. Music returns with a playMusic() call after unmuting, not with the unmuting itself.
TEST_F(SoundFacade, PlayMusicWhileMutedStopsTheTrackAndUnmutingStaysSilent)
{
    sound()->playMusic("res/sound/bg/main.mp3");
    EXPECT_THAT(m_audio->music(), EndsWith("res/sound/bg/main.mp3"));
    EXPECT_TRUE(m_audio->musicLoops());

    sound()->setIsMusicMute(true);
    EXPECT_FLOAT_EQ(m_audio->musicVolume(), 0.0f);
    sound()->playMusic("res/sound/bg/other.mp3");
    EXPECT_THAT(m_audio->music(), IsEmpty());

    sound()->setIsMusicMute(false);
    EXPECT_THAT(m_audio->music(), IsEmpty()) << "the muted track must not start on unmuting";
    sound()->playMusic("res/sound/bg/other.mp3");
    EXPECT_THAT(m_audio->music(), EndsWith("res/sound/bg/other.mp3"));
}

// Muting sends 0 to the back end but leaves the facade's own volume alone, which is how 0.3 and
// 0.6 can come back.
TEST_F(SoundFacade, UnmutingRestoresTheStoredVolume)
{
    sound()->setMusicVolume(0.3f);
    sound()->setIsMusicMute(true);
    EXPECT_FLOAT_EQ(m_audio->musicVolume(), 0.0f);
    sound()->setIsMusicMute(false);
    EXPECT_FLOAT_EQ(m_audio->musicVolume(), 0.3f);

    sound()->setEffectVolume(0.6f);
    sound()->setIsEffectMute(true);
    EXPECT_FLOAT_EQ(m_audio->effectsVolume(), 0.0f);
    sound()->setIsEffectMute(false);
    EXPECT_FLOAT_EQ(m_audio->effectsVolume(), 0.6f);
}

// The flag and the audible volume can disagree: after setMusicVolume() the flag is true while the
// back end is at 0.5. setIsMute(true) must therefore send 0 even when music already counts as
// muted.
TEST_F(SoundFacade, SettingTheVolumeWhileMutedIsAudibleAndKeepsTheFlag)
{
    sound()->setIsMusicMute(true);
    sound()->setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(m_audio->musicVolume(), 0.5f);
    EXPECT_TRUE(sound()->getIsMusicMute());

    sound()->setIsMute(true);
    EXPECT_TRUE(sound()->getIsMute());
    EXPECT_FLOAT_EQ(m_audio->musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(m_audio->effectsVolume(), 0.0f);
}

TEST_F(SoundFacade, EffectsPlayOnceOrLoopedAndStop)
{
    unsigned click = sound()->playEffect("res/sound/Button.mp3");
    unsigned loop = sound()->playEffect("res/sound/tick.mp3", true);
    // An effect that was started has a number other than 0. The count check comes before at(),
    // which throws for an unknown key.
    ASSERT_NE(click, 0u);
    ASSERT_EQ(m_audio->effects().count(loop), 1u);
    EXPECT_FALSE(m_audio->effects().at(click).loop);
    EXPECT_TRUE(m_audio->effects().at(loop).loop);
    sound()->stopEffect(click);
    EXPECT_EQ(m_audio->effects().count(click), 0u);
    sound()->stopAllEffects();
    EXPECT_TRUE(m_audio->effects().empty());
}

TEST_F(SoundFacade, MusicStackRestoresTheTrackBelowAndKeepsItsOwnNames)
{
    char name[64];
    std::strcpy(name, "res/sound/bg/a.mp3");
    EXPECT_TRUE(sound()->pushMusic(name, 1));
    // The caller's buffer changes: the stack must have kept its own copy.
    std::strcpy(name, "res/sound/bg/b.mp3");
    EXPECT_TRUE(sound()->pushMusic(name, 2));
    std::strcpy(name, "garbage");
    EXPECT_THAT(m_audio->music(), EndsWith("res/sound/bg/b.mp3"));

    sound()->popMusic();
    EXPECT_THAT(m_audio->music(), EndsWith("res/sound/bg/a.mp3"));

    // With a single record: stopped, nothing new.
    sound()->popMusic();
    EXPECT_THAT(m_audio->music(), IsEmpty());
    EXPECT_EQ(sound()->getMusicStackSize(), 0u);
    // Emptied so that the list shows just what a pop on an empty stack sends, which is nothing.
    m_audio->clearCalls();
    sound()->popMusic();
    EXPECT_THAT(m_audio->calls(), IsEmpty());
}

TEST_F(SoundFacade, PreloadTakesFilesUpToTheNullEntry)
{
    // The typed null pointer ends the list of names and is not loaded itself: two names give two
    // calls.
    sound()->preloadEffects("res/sound/a.mp3", "res/sound/b.mp3", static_cast<const char*>(nullptr));
    ASSERT_EQ(m_audio->calls().size(), 2u);
    EXPECT_THAT(m_audio->calls()[0], EndsWith("res/sound/a.mp3"));
    EXPECT_THAT(m_audio->calls()[1], EndsWith("res/sound/b.mp3"));
}

} // namespace
