/*
 * Draws small quads into off-screen render textures and compares the pixels read back with
 * expected colours. A test opens a target with begin or beginWithClear, draws through drawRect,
 * reads with readAll while the target is still bound, and then calls end. Other tests look at what
 * surrounds the drawing: the row order of exported images, the GL and matrix state swapped on
 * begin and restored on end, the stencil attachment, and the requests that creation and reading
 * must refuse.
 */
#include "RenderTestSupport.h"

#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <cstring>

using namespace engine;
using rendertest::colorNear;
using rendertest::pixelAt;

namespace {

class RenderTextureTest : public rendertest::RenderTest {
protected:
    // Four texels: red top-left, green top-right, blue bottom-left, white bottom-right.
    Texture2D* makeCorners()
    {
        // The first row of bytes is the top of the picture. Every alpha is 255, so marking the
        // data as premultiplied does not change its colours.
        const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        RefPtr<Image> image(Image::createWithRawData(rgba, 2, 2, true));
        Texture2D* texture = Texture2D::createWithImage(image.get());
        // Nearest sampling keeps each texel a solid block when it is enlarged. Linear filtering
        // would mix neighbours and break the exact comparisons.
        if (texture)
            texture->setAliasTexParameters();
        return texture;
    }

    void drawRect(float x, float y, float w, float h, Color4B color, Texture2D* texture, const char* program)
    {
        V3F_C4B_T2F_Quad quad = QuadRenderer::makeQuad(x, y, w, h, color);
        // The texture may be null when the program is kPositionColor, which takes its colour from
        // the vertices.
        QuadRenderer::getInstance().drawQuads(&quad, 1, ShaderCache::getInstance()->getProgram(program), texture,
                                              BlendFunc::ALPHA_PREMULTIPLIED);
    }

    std::vector<unsigned char> readAll(RenderTexture* target)
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(target->getPixelsWide() * target->getPixelsHigh() * 4));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(target->readPixels(pixels.data()));
        return pixels;
    }
};

TEST_F(RenderTextureTest, TexturedQuadLandsOnTheTexturePixelsItCovers)
{
    Texture2D* corners = makeCorners();
    ASSERT_NE(corners, nullptr);
    RefPtr<RenderTexture> target(RenderTexture::create(64, 32));
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->getTexture()->hasPremultipliedAlpha());

    target->beginWithClear(0, 0, 0, 0);
    // The quad covers columns 16 to 47 and rows 8 to 23, so each of the four texels becomes a
    // block of 16 by 8 pixels.
    drawRect(16, 8, 32, 16, {255, 255, 255, 255}, corners, ShaderCache::kPositionTextureColor);
    // Read inside begin/end, as the frame composer does.
    std::vector<unsigned char> pixels = readAll(target.get());
    target->end();

    // Rows count from the bottom.
    struct {
        int x, row;
        Color4B color;
    } probes[] = {
        {16, 8, {0, 0, 255, 255}},   {31, 15, {0, 0, 255, 255}},     // bottom-left quarter
        {32, 8, {255, 255, 255, 255}}, {47, 15, {255, 255, 255, 255}}, // bottom-right
        {16, 16, {255, 0, 0, 255}},  {31, 23, {255, 0, 0, 255}},     // top-left
        {32, 16, {0, 255, 0, 255}},  {47, 23, {0, 255, 0, 255}},     // top-right
        {15, 8, {0, 0, 0, 0}},       {48, 23, {0, 0, 0, 0}},         // just outside
        {16, 7, {0, 0, 0, 0}},       {16, 24, {0, 0, 0, 0}},
    };
    // Each quarter is probed at two opposite corners, and the clear pixels right next to the quad
    // are probed too. A shift of a single pixel in any direction therefore fails: (16, 8) must be
    // blue while (15, 8) and (16, 7) stay transparent.
    for (const auto& p : probes)
        EXPECT_TRUE(colorNear(pixelAt(pixels, 64, p.x, p.row), p.color)) << p.x << "," << p.row;

    // The vertex colour tints the picture; the program without a_color ignores it.
    target->beginWithClear(0, 0, 0, 0);
    // Both quads carry the same red vertex colour and differ only in the program. Each texel now
    // covers 16 by 16 pixels, so (20, 4) lies in the white one and (20, 20) in the green one.
    drawRect(0, 0, 32, 32, {255, 0, 0, 255}, corners, ShaderCache::kPositionTextureColor);
    drawRect(32, 0, 32, 32, {255, 0, 0, 255}, corners, ShaderCache::kPositionTexture);
    pixels = readAll(target.get());
    target->end();
    EXPECT_TRUE(colorNear(pixelAt(pixels, 64, 20, 4), {255, 0, 0, 255}));  // white texel tinted red
    EXPECT_TRUE(colorNear(pixelAt(pixels, 64, 4, 20), {255, 0, 0, 255}));  // red stays red
    EXPECT_TRUE(colorNear(pixelAt(pixels, 64, 20, 20), {0, 0, 0, 255}));   // green tinted red is black
    // This is the same white texel as at (20, 4), in the second quad: 52 - 32 = 20. It stays white
    // because that program does not use the red.
    EXPECT_TRUE(colorNear(pixelAt(pixels, 64, 52, 4), {255, 255, 255, 255}));
}

TEST_F(RenderTextureTest, ImagesComeOutUprightUnlessAskedUnflipped)
{
    RefPtr<RenderTexture> target(RenderTexture::create(8, 4));
    ASSERT_TRUE(target);
    // Blue below and red above make the two halves differ, so a flipped image cannot pass for an
    // upright one.
    target->beginWithClear(0, 0, 1, 1);
    drawRect(0, 2, 8, 2, {255, 0, 0, 255}, nullptr, ShaderCache::kPositionColor); // top half
    target->end();

    // The caller owns the one reference newImage returns, hence the explicit release calls instead
    // of a RefPtr or the pool.
    Image* upright = target->newImage();
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->getReferenceCount(), 1u);
    EXPECT_TRUE(upright->isPremultipliedAlpha());
    std::vector<unsigned char> top(upright->getData(), upright->getData() + upright->getDataLength());
    EXPECT_TRUE(colorNear(pixelAt(top, 8, 0, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(top, 8, 0, 3), {0, 0, 255, 255}));
    upright->release();

    // With false the rows keep GL's order, bottom row first, so row 0 is now blue.
    Image* raw = target->newImage(false);
    ASSERT_NE(raw, nullptr);
    std::vector<unsigned char> bottomUp(raw->getData(), raw->getData() + raw->getDataLength());
    EXPECT_TRUE(colorNear(pixelAt(bottomUp, 8, 0, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(pixelAt(bottomUp, 8, 0, 3), {255, 0, 0, 255}));
    raw->release();

    std::string path = rendertest::tempDir("rendertexture") + "shot.png";
    ASSERT_TRUE(target->saveToFile(path, false));
    Image* saved = Image::createWithImageFile(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->hasAlpha());
    // pixelAt steps four bytes a pixel, so these checks rely on the loaded data being RGBA
    // although hasAlpha is false. Pixel (7, 3) ends at byte 127 of 8 * 4 * 4 = 128.
    std::vector<unsigned char> file(saved->getData(), saved->getData() + saved->getDataLength());
    EXPECT_TRUE(colorNear(pixelAt(file, 8, 7, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(file, 8, 7, 3), {0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, BeginAndEndSwapViewportMatricesAndScissor)
{
    m_view->setDesignResolutionSize(568, 320); // two pixels a point on screen
    m_view->setViewPortInPoints(0, 0, 568, 320);
    glEnable(GL_SCISSOR_TEST);
    m_view->setScissorInPoints(100, 50, 200, 100);
    MatrixStack& matrices = MatrixStack::getInstance();
    matrices.setProjection(MatrixStack::Projection::Perspective, Size(568, 320));
    // A translation other than identity makes it visible whether begin hides the caller's matrix
    // and end brings it back.
    matrices.multiply(MatrixStack::Mode::ModelView, Mat4::translation(7, 9, 0));
    Mat4 projectionBefore = matrices.top(MatrixStack::Mode::Projection);
    Mat4 modelViewBefore = matrices.top(MatrixStack::Mode::ModelView);

    RefPtr<RenderTexture> target(RenderTexture::create(40, 30));
    ASSERT_TRUE(target);
    target->begin();
    GLint viewport[4], box[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 30);
    // A clip rectangle meant for the screen must not cut what is drawn into the texture.
    EXPECT_FALSE(m_view->isScissorEnabled());
    // A drawn node gets its own transform only, not what was on the stack.
    EXPECT_TRUE(matrices.top(MatrixStack::Mode::ModelView).isIdentity());
    // The projection spans the texture in pixels, so its far corner (40, 30) has to land on (1,
    // 1), the top right of normalised device coordinates.
    Vec3 corner = matrices.getMVP().transformPoint(Vec3{40, 30, 0});
    EXPECT_NEAR(corner.x, 1, 1e-5);
    EXPECT_NEAR(corner.y, 1, 1e-5);
    // Scissors inside are still in points, one pixel each.
    glEnable(GL_SCISSOR_TEST);
    // At the screen's two pixels a point this call would give the box 4, 6, 8, 10. Inside the
    // target it has to give 2, 3, 4, 5.
    m_view->setScissorInPoints(2, 3, 4, 5);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 2);
    EXPECT_EQ(box[1], 3);
    EXPECT_EQ(box[2], 4);
    EXPECT_EQ(box[3], 5);
    EXPECT_EQ(m_view->getScissorRect(), Rect(2, 3, 4, 5));
    target->end();

    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[2], 1136);
    EXPECT_EQ(viewport[3], 640);
    EXPECT_TRUE(m_view->isScissorEnabled());
    // The rectangle set inside the target must not leak out; the one from before begin is back.
    EXPECT_EQ(m_view->getScissorRect(), Rect(100, 50, 200, 100));
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    // Comparing bytes demands the very matrices from before begin. One rebuilt with a slightly
    // different rounding would fail.
    EXPECT_EQ(std::memcmp(matrices.top(MatrixStack::Mode::Projection).m, projectionBefore.m, sizeof projectionBefore.m), 0);
    EXPECT_EQ(std::memcmp(matrices.top(MatrixStack::Mode::ModelView).m, modelViewBefore.m, sizeof modelViewBefore.m), 0);
    EXPECT_FALSE(m_view->isRenderTargetBound());
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(RenderTextureTest, Depth24Stencil8AttachmentMasksDrawing)
{
    RefPtr<RenderTexture> target(RenderTexture::create(16, 8));
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->hasStencil());
    // The stencil has to start at 0, or the unmarked right half could also pass the GL_EQUAL test
    // against 1.
    target->beginWithClear(0, 0, 0, 1, 1, 0);
    GLint stencilBits = 0, depthBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_EQ(depthBits, 24);

    // Mark the left half in the stencil only, then draw red where it is marked.
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // GL_NEVER fails every fragment, and the first GL_REPLACE is the action on stencil failure.
    // The quad thus writes 1 into the stencil for columns 0 to 7 and leaves colour and depth
    // alone.
    glStencilFunc(GL_NEVER, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    drawRect(0, 0, 8, 8, {255, 255, 255, 255}, nullptr, ShaderCache::kPositionColor);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // This quad is twice as wide as the marked area, so only the stencil can keep columns 8 to 15
    // black.
    drawRect(0, 0, 16, 8, {255, 0, 0, 255}, nullptr, ShaderCache::kPositionColor);
    // SetUp does not reset the stencil test, so it has to be switched off here for tests run later
    // in the same process.
    glDisable(GL_STENCIL_TEST);
    std::vector<unsigned char> pixels = readAll(target.get());
    target->end();

    EXPECT_TRUE(colorNear(pixelAt(pixels, 16, 3, 4), {255, 0, 0, 255}));
    // Columns 7 and 8 sit on either side of the mask's edge.
    EXPECT_TRUE(colorNear(pixelAt(pixels, 16, 7, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 16, 8, 4), {0, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 16, 15, 7), {0, 0, 0, 255}));
}

TEST_F(RenderTextureTest, RefusesSizesAndFormatsGLCannotRenderTo)
{
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, 10, Texture2D::PixelFormat::A8), nullptr);
    // An unknown depth-stencil format must give null, not a target that lacks the attachment asked
    // for.
    EXPECT_EQ(RenderTexture::create(10, 10, Texture2D::PixelFormat::RGBA8888, 0x1234), nullptr);
    RefPtr<RenderTexture> noDepth(RenderTexture::create(10, 10, Texture2D::PixelFormat::RGB565,
                                                        RenderTexture::kNoDepthStencil));
    ASSERT_TRUE(noDepth);
    EXPECT_FALSE(noDepth->hasStencil());
    std::vector<unsigned char> pixels(10 * 10 * 4);
    // Starting at 5 with a length of 10 reaches 15 on a side of 10. The read is refused as a
    // whole, not clipped.
    EXPECT_FALSE(noDepth->readPixels(pixels.data(), 5, 5, 10, 10)); // outside the texture
}

} // namespace
