/*
 * Covers the blur in three steps, from arithmetic to drawing to frame grabs. The weight test needs
 * no graphics and checks the numbers that TextureBlur gives its taps. The drawing test blurs a
 * black and white edge into a RenderTexture and compares grey levels near and far from it. The
 * last test starts grabs on VideoCaptureSprite, pumps MTNotificationQueue until their notices
 * arrive and counts them. Grabs begun while the leaving query answers true must stay silent.
 */
#include "video_test_support.h"

#include "render/RenderTestSupport.h"

#include "video/TextureBlur.h"
#include "video/VideoCaptureSprite.h"
#include "video/VideoPlayer.h"

#include "framework/MTNotificationQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numeric>
#include <thread>

namespace {

TEST(TextureBlurWeightsTest, TapsAddUpToOneAndFallAwayFromTheCentre)
{
    for (int n : {1, 2, 5, 18, 64}) {
        SCOPED_TRACE(n);
        float weights[TextureBlur::kMaxTaps + 1];
        // No weight is negative, so -1 marks entries that were not written. The array has one
        // entry beyond kMaxTaps to leave room for that mark.
        std::fill(std::begin(weights), std::end(weights), -1.0f);
        ASSERT_EQ(TextureBlur::calculateGaussianWeights(n, weights), n);
        float sum = weights[0];
        for (int i = 1; i < n; ++i) {
            // A weight other than the centre's is used on both sides, so it counts twice. For n =
            // 1 the loop does not run and the centre alone has to be 1.
            sum += 2 * weights[i];
            EXPECT_LT(weights[i], weights[i - 1]);
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        if (n < TextureBlur::kMaxTaps) {
            EXPECT_EQ(weights[n], -1.0f); // nothing past n
        }
    }
    float weights[18];
    TextureBlur::calculateGaussianWeights(18, weights);
    // Sum and slope would fit many curves, so two values are pinned. Index 17 is the outermost of
    // 18 taps and has the full exponent; at index 1 it is divided by 17 squared, 289. Both share
    // the divisor 0.8355428 * 18, about 15.04.
    EXPECT_NEAR(weights[17], std::exp(-4.4999995f) / (0.8355428f * 18), 1e-7f);
    EXPECT_NEAR(weights[1], std::exp(-4.4999995f / 289) / (0.8355428f * 18), 1e-7f);
    float untouched = 5;
    // Zero taps return 0 and write nothing, so even a single float is enough as the target.
    EXPECT_EQ(TextureBlur::calculateGaussianWeights(0, &untouched), 0);
    EXPECT_EQ(untouched, 5);
}

class TextureBlurTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(std::string(TQ_BINARY_DIR) + "/");
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setSearchPaths(m_searchPaths);
        RenderTest::TearDown();
    }
    std::vector<std::string> m_searchPaths;
};

TEST_F(TextureBlurTest, BlursASharpEdgeAndKeepsFlatAreas)
{
    constexpr int kW = 64, kH = 8;
    std::vector<unsigned char> rgba(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            unsigned char* p = &rgba[static_cast<std::size_t>((y * kW + x) * 4)];
            // Columns 0 to 31 are white and 32 to 63 black, the same in every row, so a vertical
            // flip cannot affect the result.
            p[0] = p[1] = p[2] = x < kW / 2 ? 255 : 0;
            p[3] = 255;
        }
    engine::Texture2D* texture =
        engine::Texture2D::createWithData(rgba.data(), engine::Texture2D::PixelFormat::RGBA8888, kW, kH, engine::Size(kW, kH));
    engine::RefPtr<engine::Sprite> blurred(TextureBlur::create(texture, 8, 1));
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->getContentSize().width, kW);
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(kW, kH));
    // Centred in the target, the sprite covers it exactly, and source columns match the columns
    // read back.
    blurred->setPosition(engine::Point(kW / 2.0f, kH / 2.0f));
    target->beginWithClear(0, 0, 0, 1);
    blurred->visit();
    std::vector<unsigned char> out(kW * kH * 4);
    // Pixels are read before end, while the render texture is still the active target.
    target->readPixels(out.data(), 0, 0, kW, kH);
    target->end();
    auto grey = [&](int x) { return static_cast<int>(out[static_cast<std::size_t>((4 * kW + x) * 4)]); };
    EXPECT_GT(grey(2), 245);
    EXPECT_LT(grey(kW - 3), 10);
    // Column 31 is pure white in the source. A value between 60 and 230 shows that black was mixed
    // in without wiping the edge out, and the comparison of columns 28 and 35 shows that the white
    // side stays the lighter one.
    EXPECT_GT(grey(kW / 2 - 1), 60);
    EXPECT_LT(grey(kW / 2 - 1), 230);
    EXPECT_GT(grey(kW / 2 - 4), grey(kW / 2 + 3));
}

TEST_F(TextureBlurTest, FrameGrabsAnnounceThemselvesUnlessTheScreenIsLeft)
{
    engine::RefPtr<VideoPlayer> player(VideoPlayer::create());
    engine::RefPtr<VideoCaptureSprite> grab(VideoCaptureSprite::createWithVideoPlayer(player.get(), "thumbs/"));
    ASSERT_TRUE(grab);
    EXPECT_EQ(VideoCaptureSprite::thumbnailFolder(), engine::FileUtils::getInstance()->getWritablePath() + "thumbs/");
    int announced = 0;
    engine::RefPtr<engine::Node> listener(engine::Node::create());
    engine::NotificationCenter::getInstance()->addObserver(
        listener.get(), [&announced](engine::Ref*) { ++announced; }, "CaptureVideoImageSuccess");
    auto deliver = [] {
        // Polls for at least 200 ms, 100 rounds of 2 ms, since notices reach observers when this
        // queue is pumped and may be added to it late.
        for (int i = 0; i < 100; ++i) {
            MTNotificationQueue::sharedNotificationQueue()->postNotifications(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // Atomic, so the query may be answered on a different thread from the one that sets the flag.
    std::atomic<bool> leaving{false};
    VideoCaptureSprite::setLeavingQuery([&leaving] { return leaving.load(); });
    grab->startCaptureWithTime(1);
    grab->startCaptureWithTime(2);
    deliver();
    EXPECT_EQ(announced, 2);
    leaving = true;
    grab->startCaptureWithTime(3);
    deliver();
    EXPECT_EQ(announced, 2);
    // The query and the observer hold references to local variables, so both are removed before
    // the test returns and those variables go away.
    VideoCaptureSprite::setLeavingQuery(nullptr);
    engine::NotificationCenter::getInstance()->removeObserver(listener.get(), "CaptureVideoImageSuccess");
}

} // namespace
