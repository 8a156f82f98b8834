/*
 * Checks the rules a texture keeps for wrap modes and filters, the conversion of one picture into
 * each listed pixel format, and the placing and blending of drawAtPoint. The format test uploads a
 * picture, draws it through drawnPixels into a render texture of equal size, and compares every
 * pixel with a colour computed from the source. Source rows run from the top and read-back rows
 * from the bottom, so the comparisons turn the row index round.
 */
#include "RenderTestSupport.h"

#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using rendertest::colorNear;
using rendertest::pixelAt;
using PF = Texture2D::PixelFormat;

namespace {

class TextureTest : public rendertest::RenderTest {
protected:
    // The texture drawn unblended over a render texture of its own size, one
    // texel per pixel; read back bottom row first.
    std::vector<unsigned char> drawnPixels(Texture2D* texture)
    {
        int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        RefPtr<RenderTexture> target(RenderTexture::create(w, h));
        // The empty result makes the caller's size check fail before a pixel is indexed.
        if (!target)
            return {};
        // Nearest sampling on a quad of the texture's own size gives back each texel unmixed. The
        // setting stays on the caller's texture.
        texture->setAliasTexParameters();
        target->beginWithClear(0, 0, 0, 0);
        V3F_C4B_T2F_Quad quad = QuadRenderer::makeQuad(0, 0, static_cast<float>(w), static_cast<float>(h), {255, 255, 255, 255});
        // With blending off, alpha arrives as stored: green with alpha 128 is read back as (0,
        // 255, 0, 128).
        QuadRenderer::getInstance().drawQuads(&quad, 1, ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTexture),
                                              texture, BlendFunc::DISABLE);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4));
        target->readPixels(pixels.data());
        target->end();
        return pixels;
    }
};

TEST_F(TextureTest, RepeatingWrapNeedsPowerOfTwoSides)
{
    using Wrap = Texture2D::Wrap;
    // Each axis is judged by its own side, wrapS by the width and wrapT by the height. A width of
    // 100 therefore rules out a repeating wrapS, but not a repeating wrapT over a height of 64.
    struct Case {
        int width, height;
        Wrap wrapS, wrapT;
        bool accepted;
    } cases[] = {
        {64, 64, Wrap::Repeat, Wrap::Repeat, true},
        {100, 64, Wrap::Repeat, Wrap::ClampToEdge, false},
        {64, 100, Wrap::ClampToEdge, Wrap::Repeat, false},
        {100, 64, Wrap::ClampToEdge, Wrap::Repeat, true}, // t runs along the power-of-two side
        {100, 100, Wrap::MirroredRepeat, Wrap::ClampToEdge, false},
        {100, 100, Wrap::ClampToEdge, Wrap::ClampToEdge, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " wrap " << std::hex
                                          << static_cast<unsigned>(c.wrapS) << "/" << static_cast<unsigned>(c.wrapT));
        // No pixel data is passed, since only the parameters are examined.
        Texture2D* texture = Texture2D::createWithData(nullptr, PF::RGBA8888, c.width, c.height,
                                                       Size(float(c.width), float(c.height)));
        ASSERT_NE(texture, nullptr);
        Texture2D::TexParams params;
        params.wrapS = c.wrapS;
        params.wrapT = c.wrapT;
        EXPECT_EQ(texture->setTexParameters(params), c.accepted);
        // A refused call must change neither axis, so both keep the ClampToEdge a new texture
        // starts with.
        Wrap wantS = c.accepted ? c.wrapS : Wrap::ClampToEdge;
        Wrap wantT = c.accepted ? c.wrapT : Wrap::ClampToEdge;
        EXPECT_EQ(texture->getTexParameters().wrapS, wantS);
        EXPECT_EQ(texture->getTexParameters().wrapT, wantT);
        GLint s = 0, t = 0;
        // glGetTexParameteriv asks about the bound texture. Binding through the state cache keeps
        // its record in step with GL.
        GLStateCache::getInstance().bindTexture2D(texture->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        // The Wrap enumerators carry GL's own values, so they compare directly with what GL
        // reports.
        EXPECT_EQ(static_cast<GLenum>(s), static_cast<GLenum>(wantS));
        EXPECT_EQ(static_cast<GLenum>(t), static_cast<GLenum>(wantT));
    }
}

TEST_F(TextureTest, MipmapFiltersAreRefused)
{
    Texture2D* texture = Texture2D::createWithData(nullptr, PF::RGBA8888, 64, 64, Size(64, 64));
    ASSERT_NE(texture, nullptr);
    Texture2D::TexParams params;
    params.minFilter = static_cast<Texture2D::Filter>(GL_LINEAR_MIPMAP_LINEAR);
    // Under a mipmap filter, a texture with only its base level is incomplete in GL and does not
    // sample as its picture.
    EXPECT_FALSE(texture->setTexParameters(params));
    EXPECT_EQ(texture->getTexParameters().minFilter, Texture2D::Filter::Linear);
}

// Three pixels a row, so that the rows of most formats are not 4-byte aligned.
TEST_F(TextureTest, EveryPixelFormatUploadsWithItsOwnAlignment)
{
    // A row takes 9 bytes in RGB888, 6 in the 16-bit formats and 3 in A8 and I8. With GL's default
    // unpack alignment of 4, the second RGB888 row would be read from byte 12 instead of 9.
    const std::vector<unsigned char> rgba = {
        255, 0,   0,   255, /**/ 0,   255, 0,   128, /**/ 0,   0,   255, 255, // top row
        255, 255, 255, 255, /**/ 136, 136, 136, 68,  /**/ 0,   0,   0,   255,
    };
    RefPtr<Image> image(Image::createWithRawData(rgba.data(), 3, 2, false));
    ASSERT_TRUE(image);
    // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
    // 1000 = 76. I8 and AI88 have tolerance 0, so the upload must round the same way.
    auto luminance = [](Color4B c) { return static_cast<unsigned char>((c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000); };

    struct Case {
        const char* name;
        PF format;
        // The tolerances cover the lost bits. In RGB565 a red of 136 becomes 17 of 31 and returns
        // as 140, off by 4; in RGBA4444 an alpha of 128 becomes 8 of 15 and returns as 136, off by
        // 8.
        int tolerance;
        // Takes the source pixel and its luminance. Formats without alpha expect 255 there, and A8
        // expects black, as GL samples an alpha texture.
        Color4B (*expected)(Color4B, unsigned char);
    } cases[] = {
        {"RGBA8888", PF::RGBA8888, 0, [](Color4B c, unsigned char) { return c; }},
        {"RGB888", PF::RGB888, 0, [](Color4B c, unsigned char) { return Color4B(c.r, c.g, c.b, 255); }},
        {"RGB565", PF::RGB565, 4, [](Color4B c, unsigned char) { return Color4B(c.r, c.g, c.b, 255); }},
        {"RGBA4444", PF::RGBA4444, 9, [](Color4B c, unsigned char) { return c; }},
        {"A8", PF::A8, 0, [](Color4B c, unsigned char) { return Color4B(0, 0, 0, c.a); }},
        {"I8", PF::I8, 0, [](Color4B, unsigned char l) { return Color4B(l, l, l, 255); }},
        {"AI88", PF::AI88, 0, [](Color4B c, unsigned char l) { return Color4B(l, l, l, c.a); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* texture = Texture2D::createWithImage(image.get(), c.format);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getContentSize(), Size(3, 2));
        std::vector<unsigned char> drawn = drawnPixels(texture);
        // 3 * 2 pixels of 4 bytes each.
        ASSERT_EQ(drawn.size(), 24u);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 3; ++x) {
                Color4B source = pixelAt(rgba, 3, x, row);
                // Read-back rows run bottom up: the picture's top is the last row.
                EXPECT_TRUE(colorNear(pixelAt(drawn, 3, x, 1 - row), c.expected(source, luminance(source)), c.tolerance))
                    << "pixel " << x << "," << row;
            }
    }
}

TEST_F(TextureTest, DrawAtPointPlacesThePictureUprightAndBlendsStraightAlpha)
{
    // Top row red and half-transparent white, bottom row green and blue.
    const unsigned char rgba[] = {255, 0, 0, 255, 255, 255, 255, 128, 0, 255, 0, 255, 0, 0, 255, 255};
    RefPtr<Image> image(Image::createWithRawData(rgba, 2, 2, false));
    Texture2D* texture = Texture2D::createWithImage(image.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    texture->setAliasTexParameters();

    RefPtr<RenderTexture> target(RenderTexture::create(4, 4));
    ASSERT_TRUE(target);
    target->beginWithClear(0, 0, 0, 1);
    // The picture's bottom-left corner goes to (1, 1), so it covers columns and rows 1 to 2, with
    // its top row in row 2.
    texture->drawAtPoint(Point(1, 1));
    std::vector<unsigned char> drawn(4 * 4 * 4);
    ASSERT_TRUE(target->readPixels(drawn.data()));
    target->end();

    EXPECT_TRUE(colorNear(pixelAt(drawn, 4, 1, 2), {255, 0, 0, 255}));
    // Colour is 255 * 128 / 255 = 128. Alpha goes through the same factors, 128 * 128 / 255 + 255
    // * 127 / 255, or about 191, so the opaque background does not stay at 255.
    EXPECT_TRUE(colorNear(pixelAt(drawn, 4, 2, 2), {128, 128, 128, 191}, 1)); // straight alpha over black
    EXPECT_TRUE(colorNear(pixelAt(drawn, 4, 1, 1), {0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(drawn, 4, 2, 1), {0, 0, 255, 255}));
    // Two opposite corners outside the picture must keep the clear colour.
    EXPECT_TRUE(colorNear(pixelAt(drawn, 4, 0, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(drawn, 4, 3, 3), {0, 0, 0, 255}));
}

} // namespace
