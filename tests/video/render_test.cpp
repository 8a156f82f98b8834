/*
 * Checks pixel by pixel what VideoRender writes into a frame buffer when it combines a camera
 * picture with an overlay. The fixture loads a two-coloured picture into a PreviewLayer, puts a
 * yellow mark on an invisible overlay and gives both to the renderer. Each test then calls render
 * or renderLastFrame and looks up pixels through recorded. Colour and position together show
 * whether rows are upside down or red and blue are in the wrong order. Preview and overlay start
 * in a state that does not suit a video frame, so the tests can also see that rendering restores
 * them.
 */
#include "video_test_support.h"

#include "render/RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "host/JavaBridge.h"
#include "video/PreviewLayer.h"
#include "video/VideoManager.h"
#include "video/VideoRender.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kActivity = "com/pelmarigons/tumblequiz/GameActivity";
constexpr const char* kText = "()Ljava/lang/String;";
// Width and height differ, so swapping the two would show, and the size is small enough to draw
// and read back quickly.
constexpr int kW = 64;
constexpr int kH = 48;

// Top half red, bottom half blue, RGBA, top row first.
std::vector<unsigned char> cameraFrame()
{
    // Two flat halves make orientation visible: a flipped result has blue on top. With red and
    // blue as the colours, an exchange of those channels would look the same as a flip, which is
    // why the yellow mark is needed as well.
    std::vector<unsigned char> rgba(kW * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            unsigned char* p = &rgba[static_cast<std::size_t>((y * kW + x) * 4)];
            const bool top = y < kH / 2;
            p[0] = top ? 255 : 0;
            p[1] = 0;
            p[2] = top ? 0 : 255;
            p[3] = 255;
        }
    return rgba;
}

class VideoRenderTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(std::string(TQ_BINARY_DIR) + "/");
        m_savedWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(videotest::tempDir("files"));
        host::JavaBridge& bridge = host::JavaBridge::shared();
        // The Java signature returns a String, so the numbers travel as text. They must be
        // registered before resetVideoSize, after which the size is asked for again.
        bridge.registerStatic(kActivity, "getVideoWidth", kText,
                              [](const std::vector<host::Value>&) { return host::Value(std::to_string(kW)); });
        bridge.registerStatic(kActivity, "getVideoHeight", kText,
                              [](const std::vector<host::Value>&) { return host::Value(std::to_string(kH)); });
        VideoManager::resetVideoSize();

        m_preview = PreviewLayer::create();
        std::vector<unsigned char> frame = cameraFrame();
        m_preview->displayPixelBuffer(frame.data(), frame.size());
        // Position and scale are deliberately not those of a full frame. Composing needs the
        // preview to fill the picture, so the renderer has to change both and put them back.
        m_preview->setPosition(100, 90);
        m_preview->setScale(0.5f);

        // The overlay is a layer of the frame's size; a yellow mark at its
        // top-left corner shows where it lands.
        m_overlay = engine::Layer::create();
        m_overlay->setContentSize(engine::Size(kW, kH));
        // The overlay is hidden on screen, yet its mark must appear in the video. The renderer has
        // to show it for the drawing and hide it again.
        m_overlay->setVisible(false);
        std::vector<unsigned char> yellow(8 * 8 * 4);
        for (std::size_t i = 0; i < yellow.size(); i += 4) {
            yellow[i] = 255;
            yellow[i + 1] = 255;
            yellow[i + 2] = 0;
            yellow[i + 3] = 255;
        }
        engine::Texture2D* texture =
            engine::Texture2D::createWithData(yellow.data(), engine::Texture2D::PixelFormat::RGBA8888, 8, 8, engine::Size(8, 8));
        engine::Sprite* mark = engine::Sprite::createWithTexture(texture);
        // The scene's y axis points up, and a sprite is placed by its centre. An 8 by 8 mark at
        // (4, 44) therefore covers x 0 to 8 and y 40 to 48, the top-left corner of the picture.
        mark->setPosition(4, kH - 4);
        m_overlay->addChild(mark);

        m_render = VideoRender::create();
        m_render->setPreview(m_preview);
        m_render->setOverlay(m_overlay);
        // Room for one frame of 64 by 48 pixels and four more, 12304 bytes in all. The fill value
        // 7 lets a test tell an untouched buffer from a drawn one.
        m_buffer.assign((kW * kH + 4) * 4, 7);
    }
    void TearDown() override
    {
        m_render = nullptr;
        VideoManager::shared()->setVideoImg(nullptr);
        // The bridge is shared, so the size functions are removed and the stored size is reset, or
        // later tests would inherit 64 by 48.
        host::JavaBridge::shared().unregister(kActivity, "getVideoWidth", kText);
        host::JavaBridge::shared().unregister(kActivity, "getVideoHeight", kText);
        VideoManager::resetVideoSize();
        engine::FileUtils::getInstance()->setWritablePath(m_savedWritable);
        engine::FileUtils::getInstance()->setSearchPaths(m_searchPaths);
        RenderTest::TearDown();
    }
    // Blue, green, red, alpha of the recorded pixel, row 0 at the top.
    engine::Color4B recorded(int x, int row) const
    {
        // Rows are stored without padding, so pixel (32, 2) starts at byte (2 * 64 + 32) * 4 =
        // 640. Bytes 0 and 2 are swapped on the way out, which lets the tests compare with
        // ordinary red-green-blue colours.
        const unsigned char* p = &m_buffer[static_cast<std::size_t>((row * kW + x) * 4)];
        return engine::Color4B(p[2], p[1], p[0], p[3]);
    }

    // Plain pointers that hold no reference. They are valid for as long as the objects made in
    // SetUp are kept alive elsewhere.
    PreviewLayer* m_preview = nullptr;
    engine::Layer* m_overlay = nullptr;
    VideoRender* m_render = nullptr;
    std::vector<unsigned char> m_buffer;
    std::vector<std::string> m_searchPaths;
    std::string m_savedWritable;
};

TEST_F(VideoRenderTest, ComposesAnUprightTrueColourFrameWithRedAndBlueExchanged)
{
    ASSERT_NE(m_render->getProgram(), nullptr);
    ASSERT_NE(m_render->getCameraProgram(), nullptr);
    m_render->render(m_buffer.data());

    // Read as blue-green-red-alpha, the camera's red top and blue bottom come
    // out as they were, a little lighter.
    EXPECT_TRUE(rendertest::colorNear(recorded(kW / 2, 2), engine::Color4B(255, 8, 8, 255), 6));
    EXPECT_TRUE(rendertest::colorNear(recorded(kW / 2, kH - 3), engine::Color4B(8, 8, 255, 255), 6));
    // The overlay's mark sits at the picture's top-left, yellow.
    EXPECT_TRUE(rendertest::colorNear(recorded(3, 3), engine::Color4B(255, 255, 0, 255), 2));
    // Row 44 is where the mark would land if the overlay were upside down. The wide tolerance of
    // 60 rules out even a faint yellow there.
    EXPECT_FALSE(rendertest::colorNear(recorded(3, kH - 4), engine::Color4B(255, 255, 0, 255), 60));

    // Everything is back in its on-screen form.
    EXPECT_EQ(m_preview->getPosition().x, 100);
    EXPECT_EQ(m_preview->getPosition().y, 90);
    EXPECT_EQ(m_preview->getScaleX(), 0.5f);
    // The camera program is meant for composing; left on the preview it would change how the layer
    // looks on screen.
    EXPECT_NE(m_preview->getShaderProgram(), m_render->getCameraProgram());
    EXPECT_FALSE(m_preview->isFlipY());
    EXPECT_FALSE(m_overlay->isVisible());
    EXPECT_EQ(m_overlay->getScaleY(), 1.0f);
}

TEST_F(VideoRenderTest, StillPictureIsTakenOnceUprightInTrueColours)
{
    // The request is a flag that the next render consumes. It is cleared there, so one request
    // gives one picture.
    m_render->setIsNeedTakePhoto(true);
    m_render->render(m_buffer.data());
    EXPECT_FALSE(m_render->getIsNeedTakePhoto());
    engine::Image* photo = VideoManager::shared()->getVideoImg();
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->getWidth(), kW);
    // The photo is plain RGBA, so it is read without the channel swap that recorded does. Its red
    // is a clean 255, 0, 0, while the video frame has the slightly lighter 255, 8, 8.
    auto pixel = [&](int x, int row) { return rendertest::pixelAt(std::vector<unsigned char>(photo->getData(), photo->getData() + photo->getDataLength()), kW, x, row); };
    EXPECT_TRUE(rendertest::colorNear(pixel(kW / 2, 2), engine::Color4B(255, 0, 0, 255), 2));
    EXPECT_TRUE(rendertest::colorNear(pixel(kW / 2, kH - 3), engine::Color4B(0, 0, 255, 255), 2));
    EXPECT_TRUE(rendertest::colorNear(pixel(3, 3), engine::Color4B(255, 255, 0, 255), 2));
    // The video frame of the same camera frame was composed too.
    EXPECT_TRUE(rendertest::colorNear(recorded(kW / 2, 2), engine::Color4B(255, 8, 8, 255), 6));

    // Emptying the slot first makes a second photo visible: if this render took one again, the
    // pointer would no longer be null.
    VideoManager::shared()->setVideoImg(nullptr);
    m_render->render(m_buffer.data());
    EXPECT_EQ(VideoManager::shared()->getVideoImg(), nullptr);
}

TEST_F(VideoRenderTest, AfterTheLastFrameNoticeNothingIsDrawnAndCaptureStops)
{
    // The notice is remembered and takes effect at the next render, so the stop flag is still
    // false right after it. That render then sets the flag instead of drawing.
    engine::NotificationCenter::getInstance()->postNotification("record_LastFrame");
    EXPECT_FALSE(m_render->getIsStopCapture());
    m_render->render(m_buffer.data());
    EXPECT_TRUE(m_render->getIsStopCapture());
    for (unsigned char byte : m_buffer)
        ASSERT_EQ(byte, 7);
}

TEST_F(VideoRenderTest, ClosingFrameIsTheBlurredCameraUnderTheOverlay)
{
    // No render comes first: the closing frame is built from the picture the preview already
    // holds.
    m_render->renderLastFrame(m_buffer.data());
    // Far from the red-blue edge the colours stay, upright like a composed frame.
    EXPECT_TRUE(rendertest::colorNear(recorded(kW / 2, 1), engine::Color4B(255, 8, 8, 255), 12));
    EXPECT_TRUE(rendertest::colorNear(recorded(kW / 2, kH - 2), engine::Color4B(8, 8, 255, 255), 12));
    // At the edge they mix.
    const engine::Color4B edge = recorded(kW / 2, kH / 2);
    // Row 24 is the first blue row of the source and has no red at all. Red above 40 here can come
    // only from the blur reaching across the edge.
    EXPECT_GT(edge.r, 40);
    EXPECT_GT(edge.b, 40);
    EXPECT_TRUE(rendertest::colorNear(recorded(3, 3), engine::Color4B(255, 255, 0, 255), 2));
    EXPECT_EQ(m_preview->getPosition().x, 100);
    EXPECT_FALSE(m_preview->isFlipY());
    EXPECT_FALSE(m_overlay->isVisible());
}

} // namespace
