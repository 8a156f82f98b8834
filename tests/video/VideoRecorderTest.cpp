/*
 * Records short clips through VideoRecorderAndroid and reads the results back from disk with
 * probe, so the checks look at the finished MP4 and not at the recorder's own state. A recording
 * goes from create to startRecording, then takes samples, and ends with finishRecording or with
 * the recorder's release. Tests that probe a file they recorded themselves put the recorder in an
 * inner block with its own autorelease pool, so that it is gone before the file is opened. The
 * failure tests keep the recorder alive instead and check that later calls on it leave no file
 * behind.
 */
#include "video_test_support.h"

#include "engine/base/AutoreleasePool.h"
#include "video/VideoRecorderAndroid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using videotest::probe;
using videotest::solidFrame;

namespace {

class VideoRecorderTest : public ::testing::Test {
protected:
    // Takes the autoreleased objects of tests that open no pool of their own. As a fixture member
    // it lives from before the test body until after it.
    engine::AutoreleasePool m_pool;
};

TEST_F(VideoRecorderTest, TwoSecondsOfFramesAndToneMakeAnH264AacMp4)
{
    const std::string path = videotest::tempDir("clip") + "tumblequiz.mp4";
    // Two seconds at 44100 samples per second are 88200 samples, or 86 whole AAC frames of 1024,
    // which is where the lower bound on audio packets below comes from.
    ASSERT_TRUE(videotest::recordClip(path, 320, 240, 2.0));

    const videotest::Probe p = probe(path);
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.streams, 2);
    EXPECT_EQ(p.videoCodec, AV_CODEC_ID_H264); // Debian's FFmpeg has libx264
    EXPECT_EQ(p.audioCodec, AV_CODEC_ID_AAC);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 240);
    EXPECT_EQ(p.sampleRate, 44100);
    EXPECT_EQ(p.channels, 2);
    // The tolerance leaves room for the container's duration to differ from the nominal two
    // seconds by a few video slots or audio frames.
    EXPECT_NEAR(p.duration, 2.0, 0.15);
    // 60 camera frames at 30/s fill the 50 slots of 1/25 s.
    EXPECT_EQ(p.videoSlots.size(), 50u);
    // Every microphone buffer reached the file, the encoder's tail included.
    EXPECT_GE(p.audioPackets, 86);
}

TEST_F(VideoRecorderTest, CaptureTimesBecomeOneFramePerSlot)
{
    // Input times are in milliseconds and expected slots are 40 ms wide, counted from the first
    // usable time and rounded down. A frame whose slot is already taken leaves no second entry. At
    // 15 per second, 1133 is 133 ms after 1000, and 133 / 40 gives slot 3, so slot 2 stays empty.
    struct Case {
        const char* what;
        std::vector<std::uint32_t> times;
        std::vector<std::int64_t> slots;
    };
    // In the wrapping case the clock runs 296 ms from 4294967000 to 2^32 and 24 ms more after it.
    // Unsigned subtraction gives the same 320 ms, and 320 / 40 is slot 8. In the time 0 case the
    // base becomes 40, so the frames at 0 and 40 both fall on slot 0 and four frames give three
    // slots.
    const Case cases[] = {
        {"30 per second: the frame at 1033 ms shares slot 0", {1000, 1033, 1066, 1100, 1133}, {0, 1, 2, 3}},
        {"15 per second: each frame at its own time", {1000, 1066, 1133, 1200, 1266}, {0, 1, 3, 5, 6}},
        {"the same capture time twice", {5000, 5000, 5040}, {0, 1}},
        {"time 0 leaves the base unset for the next frame", {0, 40, 80, 120}, {0, 1, 2}},
        {"a time before the first frame is dropped", {2000, 1960, 2040}, {0, 1}},
        {"a clock that wraps past 2^32 ms", {4294967000u, 4294967040u, 24u}, {0, 1, 8}},
    };
    const std::string dir = videotest::tempDir("slots");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + std::to_string(index++) + ".mp4";
        {
            // One pool per case releases that case's recorder at the end of the block, before
            // probe opens the file and before the next recorder is created.
            engine::AutoreleasePool pool;
            VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(path, 64, 48);
            ASSERT_NE(recorder, nullptr);
            ASSERT_GE(recorder->startRecording(), 0);
            const std::vector<unsigned char> frame = solidFrame(64, 48, 0, 0, 255);
            for (std::uint32_t time : c.times)
                recorder->appendVideoSample(frame.data(), time);
            recorder->finishRecording();
        }
        EXPECT_EQ(probe(path).videoSlots, c.slots);
    }
}

TEST_F(VideoRecorderTest, RecordingWithoutSamplesIsStillAValidFile)
{
    const std::string path = videotest::tempDir("empty") + "tumblequiz.mp4";
    {
        engine::AutoreleasePool pool;
        VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(path, 64, 48);
        ASSERT_NE(recorder, nullptr);
        ASSERT_GE(recorder->startRecording(), 0);
        recorder->finishRecording();
        // A second finish must not write another trailer or touch an encoder that is already
        // closed, since the file is expected to open afterwards.
        recorder->finishRecording(); // harmless
    }
    const videotest::Probe p = probe(path);
    ASSERT_TRUE(p.opened) << "header and trailer make a readable file";
    // MP4 leaves out tracks without samples.
    EXPECT_EQ(p.streams, 0);
    EXPECT_TRUE(p.videoSlots.empty());
    EXPECT_EQ(p.audioPackets, 0);
}

TEST_F(VideoRecorderTest, ReleasedWithoutFinishingStillGetsItsTrailer)
{
    const std::string path = videotest::tempDir("released") + "tumblequiz.mp4";
    {
        engine::AutoreleasePool pool;
        VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(path, 64, 48);
        ASSERT_NE(recorder, nullptr);
        ASSERT_GE(recorder->startRecording(), 0);
        const std::vector<unsigned char> frame = solidFrame(64, 48, 255, 0, 0);
        // The times run from 1000 to 1360 in steps of 40, one per slot, which makes the ten frames
        // expected below. No finishRecording follows, so closing the file is left to the release
        // at the end of the block.
        for (std::uint32_t time = 1000; time < 1400; time += 40)
            recorder->appendVideoSample(frame.data(), time);
    }
    // An MP4 without its trailer has no index and does not open.
    const videotest::Probe p = probe(path);
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.videoSlots.size(), 10u);
}

TEST_F(VideoRecorderTest, FailedStartEndsTheRecordingQuietly)
{
    // The parent folders do not exist, so create succeeds and the error shows up when
    // startRecording tries to open the output.
    const std::string path = videotest::tempDir("failed") + "missing/folder/tumblequiz.mp4";
    engine::AutoreleasePool pool;
    VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(path, 64, 48);
    ASSERT_NE(recorder, nullptr);
    EXPECT_LT(recorder->startRecording(), 0);
    EXPECT_TRUE(recorder->hasFailed());
    EXPECT_FALSE(recorder->isRecording());

    const std::vector<unsigned char> frame = solidFrame(64, 48, 255, 0, 0);
    recorder->appendVideoSample(frame.data(), 1000);
    // Four bytes per sample: two channels of 16 bits each. The one-argument appendAudioSample is
    // given no length, so the buffer has to hold a full encoder frame.
    std::vector<unsigned char> silence(static_cast<std::size_t>(recorder->getAudioFrameSize()) * 4);
    recorder->appendAudioSample(silence.data());
    recorder->finishRecording();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(VideoRecorderTest, EncoderThatCannotOpenEndsTheRecordingButNotTheProcess)
{
    // Odd sizes cannot be encoded in 4:2:0.
    const std::string path = videotest::tempDir("odd") + "tumblequiz.mp4";
    engine::AutoreleasePool pool;
    VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(path, 63, 47);
    ASSERT_NE(recorder, nullptr);
    // Here the failure is already known after create, unlike the missing folder, where it appears
    // at startRecording. Callers therefore have to expect a recorder that is not null and yet
    // unusable.
    EXPECT_TRUE(recorder->hasFailed());
    EXPECT_LT(recorder->startRecording(), 0);
    const std::vector<unsigned char> frame = solidFrame(63, 47, 255, 0, 0);
    recorder->appendVideoSample(frame.data(), 1000);
    recorder->finishRecording();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(VideoRecorderTest, MicrophoneBuffersAreWholeEncoderFrames)
{
    const std::string path = videotest::tempDir("audio") + "tumblequiz.mp4";
    {
        engine::AutoreleasePool pool;
        VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(path, 64, 48);
        ASSERT_NE(recorder, nullptr);
        EXPECT_EQ(recorder->getAudioFrameSize(), 1024); // AAC
        ASSERT_GE(recorder->startRecording(), 0);
        long sample = 0;
        // Two frames in one buffer are both taken; a torn buffer is refused
        // rather than read past its end.
        std::vector<unsigned char> two = videotest::toneBuffer(2048, sample);
        recorder->appendAudioSample(two.data(), two.size());
        // 1000 samples are fewer than the 1024 of one encoder frame, so this buffer adds no
        // packet. Had it been padded and encoded, the packet count below would be higher than
        // three.
        std::vector<unsigned char> torn = videotest::toneBuffer(1000, sample);
        recorder->appendAudioSample(torn.data(), torn.size());
        recorder->finishRecording();
    }
    const videotest::Probe p = probe(path);
    ASSERT_TRUE(p.opened);
    // 2048 samples and the encoder's priming make three packets.
    EXPECT_EQ(p.audioPackets, 3);
}

} // namespace
