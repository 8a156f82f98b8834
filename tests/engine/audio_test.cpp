/*
 * Tests audio at three levels: decoding compressed files to WAV, the engine's forwarding to a
 * backend that records the calls, and the mixer backend playing on SDL's dummy device. The decoder
 * and mixer tests share makeTone(), which needs the ffmpeg program only when a tone is not yet in
 * the temporary directory. The engine test plays no sound, so its paths need not exist.
 */
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

// One second of tone in the given container, made with the ffmpeg program.
std::string makeTone(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / "tq_audio_test";
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    if (!std::filesystem::exists(path)) {
        // Made aside and renamed into place: parallel cases would read a half-made file.
        std::string made = (dir / (std::to_string(getpid()) + "." + name)).string();
        // ffmpeg picks the container from the file extension, which is why the process id goes in
        // front of the name and not after it.
        std::string command = "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=1 " + made;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // Both paths are in one directory, so the rename swaps in a complete file even if another
        // process got there first.
        std::filesystem::rename(made, path);
    }
    return path;
}

} // namespace

TEST(AudioDecoder, DecodesAacAndMp3ToStereoWav)
{
    for (const char* name : {"tone.m4a", "tone.mp3"}) {
        std::vector<std::uint8_t> wav;
        ASSERT_TRUE(decodeAudioToWav(makeTone(name), wav)) << name;
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // After the 44-byte header, one second takes 44100 samples * 2 channels * 2 bytes = 176400
        // bytes. The tolerance below leaves room for the padding that lossy codecs add.
        double seconds = double(wav.size() - 44) / (44100 * 2 * 2);
        EXPECT_NEAR(seconds, 1.0, 0.1) << name;

        // Streamed to a file, the same bytes, and the file left at its start.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
        ASSERT_TRUE(file);
        ASSERT_TRUE(decodeAudioToWavFile(makeTone(name), file.get())) << name;
        EXPECT_EQ(std::ftell(file.get()), 0);
        // One byte more than expected, so that a file that is too long reads as a different size
        // instead of being cut to match.
        std::vector<std::uint8_t> written(wav.size() + 1);
        written.resize(std::fread(written.data(), 1, written.size(), file.get()));
        EXPECT_EQ(written, wav) << name;
    }
    std::vector<std::uint8_t> wav;
    EXPECT_FALSE(decodeAudioToWav("/nonexistent/tone.m4a", wav));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    EXPECT_FALSE(decodeAudioToWavFile("/nonexistent/tone.m4a", file.get()));
    EXPECT_FALSE(decodeAudioToWavFile(makeTone("tone.m4a"), nullptr));
}

TEST(AudioEngine, ForwardsToTheBackendWithVolumes)
{
    auto* engine = AudioEngine::getInstance();
    auto backend = std::make_unique<RecordingAudioBackend>();
    // Taken before the move: the engine owns the backend from then on, and this pointer only looks
    // into it.
    RecordingAudioBackend* recorder = backend.get();
    engine->setBackend(std::move(backend));

    // Set before any music plays, to show that the volume still reaches the track started
    // afterwards.
    engine->setBackgroundMusicVolume(0.3f);
    engine->playBackgroundMusic("/tmp/bg.mp3", true);
    EXPECT_EQ(recorder->music(), "/tmp/bg.mp3");
    EXPECT_TRUE(recorder->musicLoops());
    EXPECT_FLOAT_EQ(recorder->musicVolume(), 0.3f);

    unsigned a = engine->playEffect("/tmp/a.mp3");
    unsigned b = engine->playEffect("/tmp/b.mp3", true);
    EXPECT_NE(a, b);
    engine->stopEffect(a);
    EXPECT_EQ(recorder->effects().count(a), 0u);
    EXPECT_TRUE(recorder->effects().at(b).loop);

    engine->setEffectsVolume(2.0f);
    EXPECT_FLOAT_EQ(engine->getEffectsVolume(), 1.0f) << "volumes are clamped";
    AudioEngine::end();
}

TEST(MixerAudioBackend, PlaysDecodedAndMixerFormatsOnTheDummyDevice)
{
    // The last argument 0 keeps a driver already chosen in the environment. It is set before the
    // mixer exists, since SDL reads it when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    MixerAudioBackend mixer;
    mixer.playMusic(makeTone("music.m4a"), true);
    EXPECT_TRUE(mixer.isMusicPlaying()) << "decoded music";
    mixer.playMusic(makeTone("music.mp3"), false);
    EXPECT_TRUE(mixer.isMusicPlaying());
    // The caller chooses the id, here 7, and gets the same one back.
    unsigned id = mixer.playEffect(makeTone("effect.m4a"), false, 7);
    EXPECT_EQ(id, 7u);
    mixer.pauseAllEffects();
    mixer.resumeAllEffects();
    mixer.stopAllEffects();
    mixer.stopMusic();
    EXPECT_FALSE(mixer.isMusicPlaying());
}
