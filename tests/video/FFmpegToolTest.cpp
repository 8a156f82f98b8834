#include "video_test_support.h"

#include "video/FFmpegTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int runTool(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return ffmpeg_function(argv.data(), static_cast<int>(argv.size()));
}

class FFmpegToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = videotest::tempDir("tool");
        m_video = m_dir + "tumblequiz.mp4";
        ASSERT_TRUE(videotest::recordClip(m_video, 160, 120, 3.0));
    }
    // The clip cut's arguments: seek in the input, copy both streams.
    std::vector<std::string> cut(const std::string& start, const std::string& duration, const std::string& out)
    {
        std::vector<std::string> args = {"ffmpeg", "-ss", start, "-i", m_video, "-vcodec", "copy", "-acodec", "copy"};
        if (!duration.empty()) {
            args.push_back("-t");
            args.push_back(duration);
        }
        args.push_back(out);
        return args;
    }

    std::string m_dir;
    std::string m_video;
};

TEST_F(FFmpegToolTest, CutsClipsOneAfterAnother)
{
    const std::string clip = m_dir + "sliceVideo.mp4";
    ASSERT_EQ(runTool(cut("00:00:01", "00:00:01", clip)), 0);
    videotest::Probe p = videotest::probe(clip);
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.streams, 2);
    EXPECT_NEAR(p.duration, 1.0, 0.3);
    EXPECT_EQ(p.width, 160);

    // The second cut starts clean: the clip caller deletes the old file.
    fs::remove(clip);
    ASSERT_EQ(runTool(cut("00:00:02", "", clip)), 0);
    p = videotest::probe(clip);
    ASSERT_TRUE(p.opened);
    EXPECT_NEAR(p.duration, 1.0, 0.3) << "from 2 s to the end of a 3 s video";
}

TEST_F(FFmpegToolTest, ArgumentsWithoutOutputReturnOneAndTheGameGoesOn)
{
    EXPECT_EQ(runTool({"ffmpeg", "-i", m_video}), 1);
    EXPECT_EQ(runTool({"ffmpeg"}), 1);
    EXPECT_EQ(ffmpeg_function(nullptr, 0), 1);
}

TEST_F(FFmpegToolTest, ArgumentsNeverReachAShell)
{
    const fs::path marker = fs::path(m_dir) / "shell_ran";
    // Shell syntax in a file name is only a file name.
    const std::string clip = m_dir + "clip;touch shell_ran;.mp4";
    EXPECT_EQ(runTool(cut("0", "1", clip)), 0);
    EXPECT_TRUE(fs::exists(clip));
    EXPECT_FALSE(fs::exists("shell_ran"));
    // argv[0] names the program for the tool's messages, it does not pick it.
    EXPECT_NE(runTool({"sh", "-c", "touch " + marker.string()}), 0);
    EXPECT_FALSE(fs::exists(marker));
}

} // namespace
