/*
 * Sends small pictures through encoding and decoding and checks their pixels, alpha flags and
 * detected format. The usual path runs from raw pixels through an Image to a file and back, after
 * which each pixel is compared with a value worked out from kPixels. Files hold straight alpha,
 * while decoded pictures with alpha hold premultiplied colours, so the expected values depend on
 * the side being looked at. Broken or missing input has to end in a null image.
 */
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

using namespace engine;
using rendertest::colorNear;
using rendertest::pixelAt;

namespace {

// Built on the plain test class and not on RenderTest, so these tests need no GL view.
class ImageTest : public ::testing::Test {
protected:
    // Lives as long as the fixture and holds the images from the create functions, which is why
    // the tests use plain pointers and release nothing.
    AutoreleasePool m_pool;
};

// 3 x 2 straight-alpha pixels, top row first.
const std::vector<unsigned char> kPixels = {
    255, 0,   0,   255, /**/ 0,   200, 0,   128, /**/ 10,  20,  250, 0,
    255, 255, 255, 255, /**/ 200, 100, 50,  64,  /**/ 0,   0,   0,   255,
};

// The product is computed as int, so it can't overflow a byte, and adding 127 rounds to the
// nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha 0 always gives 0.
unsigned char premultiplied(unsigned char c, unsigned char a) { return static_cast<unsigned char>((c * a + 127) / 255); }

std::vector<unsigned char> readAll(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FileUtils::getInstance()->getFileData(path, bytes);
    return bytes;
}

// A JPEG of a flat colour, made the way any camera app would write one.
std::vector<unsigned char> makeJpeg(int width, int height, Color4B color)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, 255));
    // The memory stream can't grow, so a picture must fit in these 65536 bytes.
    std::vector<unsigned char> buffer(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 keeps the stream open after saving, because its position is still needed.
    int saved = IMG_SaveJPG_RW(surface, out, 0, 95);
    // The write position is the length of the file, and it must be asked for before the stream is
    // closed.
    Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    if (saved != 0 || size <= 0)
        return {};
    // Cuts off the unused rest of the buffer; a failed save has already returned an empty vector.
    buffer.resize(static_cast<std::size_t>(size));
    return buffer;
}

TEST_F(ImageTest, PngRoundTripWithAlpha)
{
    std::string path = rendertest::tempDir("image") + "alpha.png";
    Image* raw = Image::createWithRawData(kPixels.data(), 3, 2, false);
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(raw->saveToFile(path, true));

    Image* loaded = Image::createWithImageFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getFormat(), Image::Format::Png);
    EXPECT_EQ(loaded->getWidth(), 3);
    EXPECT_EQ(loaded->getHeight(), 2);
    EXPECT_TRUE(loaded->hasAlpha());
    // Decoded pictures come premultiplied for the engine's blending.
    EXPECT_TRUE(loaded->isPremultipliedAlpha());
    std::vector<unsigned char> data(loaded->getData(), loaded->getData() + loaded->getDataLength());
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            Color4B in = pixelAt(kPixels, 3, x, row);
            // Worked example: (200, 100, 50, 64) becomes (50, 25, 13, 64). The pixel with alpha 0
            // loses its colour and becomes all zero.
            Color4B want(premultiplied(in.r, in.a), premultiplied(in.g, in.a), premultiplied(in.b, in.a), in.a);
            EXPECT_TRUE(colorNear(pixelAt(data, 3, x, row), want)) << x << "," << row;
        }

    // A premultiplied picture is saved with straight alpha and comes back the same.
    std::string again = rendertest::tempDir("image2") + "again.png";
    ASSERT_TRUE(loaded->saveToFile(again, true));
    Image* reloaded = Image::createWithImageFile(again);
    ASSERT_NE(reloaded, nullptr);
    std::vector<unsigned char> second(reloaded->getData(), reloaded->getData() + reloaded->getDataLength());
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(colorNear(pixelAt(second, 3, x, row), pixelAt(data, 3, x, row), 1)) << x << "," << row;
}

TEST_F(ImageTest, PngRoundTripWithoutAlpha)
{
    std::string path = rendertest::tempDir("image") + "opaque.png";
    Image* raw = Image::createWithRawData(kPixels.data(), 3, 2, false);
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(raw->saveToFile(path, false));

    Image* loaded = Image::createWithImageFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->hasAlpha());
    EXPECT_FALSE(loaded->isPremultipliedAlpha());
    std::vector<unsigned char> data(loaded->getData(), loaded->getData() + loaded->getDataLength());
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            Color4B in = pixelAt(kPixels, 3, x, row);
            // Dropping alpha must leave the colours as they were, not multiplied: (10, 20, 250, 0)
            // comes back as (10, 20, 250, 255).
            EXPECT_TRUE(colorNear(pixelAt(data, 3, x, row), Color4B(in.r, in.g, in.b, 255))) << x << "," << row;
        }
}

TEST_F(ImageTest, FormatIsToldByTheBytesNotTheName)
{
    std::string dir = rendertest::tempDir("sniff");
    // Writes PNG bytes under a .jpg name; the extension must not affect saving either.
    ASSERT_TRUE(Image::createWithRawData(kPixels.data(), 3, 2, false)->saveToFile(dir + "picture.jpg", true));
    std::vector<unsigned char> png = readAll(dir + "picture.jpg");
    std::vector<unsigned char> jpeg = makeJpeg(16, 8, {200, 40, 40, 255});
    ASSERT_FALSE(jpeg.empty());

    EXPECT_EQ(Image::detectFormat(png.data(), png.size()), Image::Format::Png);
    EXPECT_EQ(Image::detectFormat(jpeg.data(), jpeg.size()), Image::Format::Jpeg);

    Image* fromPng = Image::createWithImageFile(dir + "picture.jpg");
    ASSERT_NE(fromPng, nullptr);
    EXPECT_EQ(fromPng->getFormat(), Image::Format::Png);

    Image* fromJpeg = Image::createWithImageData(jpeg.data(), jpeg.size());
    ASSERT_NE(fromJpeg, nullptr);
    EXPECT_EQ(fromJpeg->getFormat(), Image::Format::Jpeg);
    EXPECT_EQ(fromJpeg->getWidth(), 16);
    EXPECT_EQ(fromJpeg->getHeight(), 8);
    EXPECT_FALSE(fromJpeg->hasAlpha());
    std::vector<unsigned char> data(fromJpeg->getData(), fromJpeg->getData() + fromJpeg->getDataLength());
    // JPEG is lossy, so a flat colour may come back slightly off; the tolerance of 6 allows for
    // that.
    EXPECT_TRUE(colorNear(pixelAt(data, 16, 8, 4), {200, 40, 40, 255}, 6));
}

TEST_F(ImageTest, UndecodableInputGivesNoImage)
{
    std::vector<unsigned char> png;
    {
        std::string path = rendertest::tempDir("bad") + "good.png";
        ASSERT_TRUE(Image::createWithRawData(kPixels.data(), 3, 2, false)->saveToFile(path, true));
        png = readAll(path);
    }
    std::vector<unsigned char> jpeg = makeJpeg(16, 8, {0, 0, 0, 255});
    // Starts with a GIF signature but has no picture behind it.
    std::vector<unsigned char> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    // Half of the file still has its PNG signature, so the format can be recognised and it is the
    // decoding that must fail.
    std::vector<unsigned char> truncatedPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // Keeps the JPEG start marker but is too short for picture data.
    std::vector<unsigned char> truncatedJpeg(jpeg.begin(), jpeg.begin() + 20);
    for (const std::vector<unsigned char>* bytes : {&garbage, &truncatedPng, &truncatedJpeg}) {
        EXPECT_EQ(Image::createWithImageData(bytes->data(), bytes->size()), nullptr);
    }
    EXPECT_EQ(Image::createWithImageData(nullptr, 0), nullptr);
    EXPECT_EQ(Image::createWithImageFile(rendertest::tempDir("bad") + "missing.png"), nullptr);
    // A width of zero is refused even though the pixel pointer is good.
    EXPECT_EQ(Image::createWithRawData(kPixels.data(), 0, 2, false), nullptr);
}

} // namespace
