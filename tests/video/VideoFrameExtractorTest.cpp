/*
 * Checks that the extractor decodes recordings frame by frame into textures, using clips written
 * by the project's own recorder. For each frame the calls go stepFrame, convertFrameToRGB,
 * imageFromAVPicture, the last of which puts the texture in the shared cache under one fixed key.
 * The other tests cover two extractors competing for that key, and files that have no video to
 * open.
 */
#include "video_test_support.h"

#include "render/RenderTestSupport.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "video/FFmpegTool.h"
#include "video/VideoFrameExtractor.h"

#include <gtest/gtest.h>

#include <cstdlib>

using engine::RefPtr;
using engine::TextureCache;

namespace {

class VideoFrameExtractorTest : public rendertest::RenderTest {
protected:
    // Ten frames, one per 1/25 s slot, of a pure red camera picture (given
    // blue, green, red, alpha as the composer leaves it).
    std::string redRecording()
    {
        const std::string path = videotest::tempDir("video") + "tumblequiz.mp4";
        engine::AutoreleasePool pool;
        RefPtr<VideoRecorderAndroid> recorder(VideoRecorderAndroid::create(path, 96, 64));
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // string does not allow.
        EXPECT_TRUE(recorder && recorder->startRecording() >= 0);
        const std::vector<unsigned char> frame = videotest::solidFrame(96, 64, 0, 0, 255);
        long sample = 0;
        for (int i = 0; i < 10; ++i) {
            // Timestamps in milliseconds run 1000, 1040 up to 1360, so each frame has a 40 ms slot
            // of its own. With two in one slot, the count of ten expected later would not follow.
            recorder->appendVideoSample(frame.data(), static_cast<std::uint32_t>(1000 + i * 40));
            std::vector<unsigned char> sound = videotest::toneBuffer(recorder->getAudioFrameSize(), sample);
            recorder->appendAudioSample(sound.data());
        }
        // The file must be finished before its path is handed out, as the extractor opens it right
        // away.
        recorder->finishRecording();
        return path;
    }
};

TEST_F(VideoFrameExtractorTest, RecordingOfNFramesGivesNTexturesInTrueColours)
{
    const std::string path = redRecording();
    RefPtr<VideoFrameExtractor> extractor(VideoFrameExtractor::create());
    ASSERT_TRUE(extractor);
    ASSERT_TRUE(extractor->initWithVideoPath(path));
    EXPECT_EQ(extractor->getOutputWidth(), 96);
    EXPECT_EQ(extractor->getOutputHeight(), 64);
    EXPECT_GE(extractor->getAudioStreamIndex(), 0);

    int frames = 0;
    while (extractor->stepFrame()) {
        ++frames;
        extractor->convertFrameToRGB();
        engine::Texture2D* texture = extractor->imageFromAVPicture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 96);
        EXPECT_EQ(texture->getPixelsHigh(), 64);
        EXPECT_EQ(TextureCache::getInstance()->textureForKey(VideoFrameExtractor::kFrameTextureKey), texture);
        // Stops the test if stepFrame never reports the end; without it the loop could run for
        // ever.
        ASSERT_LE(frames, 20);
    }
    EXPECT_EQ(frames, 10);
    EXPECT_FALSE(extractor->stepFrame()) << "the end stays the end";

    // The buffer still holds the last converted frame, although stepFrame has since reported the
    // end.
    const unsigned char* rgba = extractor->getRGBAPicture();
    ASSERT_NE(rgba, nullptr);
    // Row 32, column 48, four bytes a pixel: (3072 + 48) * 4 = 12480. The middle lies away from
    // the picture's borders.
    const std::size_t centre = (32u * 96u + 48u) * 4u;
    // Red must now come first, though the recorder was given blue first. The tolerance of 24
    // leaves room for compression and colour conversion.
    EXPECT_TRUE(rendertest::colorNear({rgba[centre], rgba[centre + 1], rgba[centre + 2], rgba[centre + 3]},
                                      {255, 0, 0, 255}, 24));
}

TEST_F(VideoFrameExtractorTest, TwoExtractorsShareTheOneFrameTexture)
{
    const std::string path = redRecording();
    RefPtr<VideoFrameExtractor> first(VideoFrameExtractor::create());
    RefPtr<VideoFrameExtractor> second(VideoFrameExtractor::create());
    ASSERT_TRUE(first->initWithVideoPath(path));
    ASSERT_TRUE(second->initWithVideoPath(path));
    ASSERT_TRUE(first->stepFrame());
    first->convertFrameToRGB();
    // The reference keeps the first texture alive after it loses its cache entry, so the second
    // cannot be given the same address and the pointers can be compared.
    RefPtr<engine::Texture2D> firstTexture(first->imageFromAVPicture());
    // Counted with the first texture already cached, so an equal count later means that the entry
    // was replaced, not added.
    const std::size_t cached = TextureCache::getInstance()->getTextureCount();

    ASSERT_TRUE(second->stepFrame());
    second->convertFrameToRGB();
    engine::Texture2D* secondTexture = second->imageFromAVPicture();
    EXPECT_NE(secondTexture, firstTexture.get());
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(VideoFrameExtractor::kFrameTextureKey), secondTexture);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), cached);
}

TEST_F(VideoFrameExtractorTest, FilesWithoutPicturesAreRefusedOrEndAtOnce)
{
    const std::string dir = videotest::tempDir("refused");

    // Sound only.
    const std::string sound = dir + "tone.m4a";
    const char* args[] = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                          "-c:a", "aac", sound.c_str()};
    // The count must match the ten entries of args. The cast is there because the tool takes
    // char**, as main does.
    ASSERT_EQ(ffmpeg_function(const_cast<char**>(args), 10), 0);
    RefPtr<VideoFrameExtractor> extractor(VideoFrameExtractor::create());
    // One extractor serves all the cases, so each refusal must also leave it fit for another init
    // and with no frames to step through.
    EXPECT_FALSE(extractor->initWithVideoPath(sound));
    EXPECT_FALSE(extractor->stepFrame());

    EXPECT_FALSE(extractor->initWithVideoPath(dir + "missing.mp4"));
    EXPECT_FALSE(extractor->stepFrame());

    // A capture that was never resumed: header and trailer, no frames.
    const std::string empty = dir + "empty.mp4";
    {
        engine::AutoreleasePool pool;
        // The raw pointer is used only inside this block, while the pool is still there to hold
        // the recorder.
        VideoRecorderAndroid* recorder = VideoRecorderAndroid::create(empty, 96, 64);
        ASSERT_GE(recorder->startRecording(), 0);
        recorder->finishRecording();
    }
    // MP4 keeps no track without samples, so there is no video to open.
    EXPECT_FALSE(extractor->initWithVideoPath(empty));
    EXPECT_FALSE(extractor->stepFrame());
    EXPECT_EQ(extractor->imageFromAVPicture(), nullptr);
}

} // namespace
