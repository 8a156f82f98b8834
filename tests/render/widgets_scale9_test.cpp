/*
 * Draws nine-part sprites and reads the pixels back to see where each part of the picture ends up.
 * The test picture has a colour for each corner, one for the edges and one for the centre, so a
 * pixel tells which part covers it. pictureAt defines the picture once, and pictureTexture stores
 * it upright or turned, which lets the same probes serve both layouts. Pictures are described from
 * the top down, while probes count window points from the bottom up.
 */
#include "widgets_support.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;
using rendertest::colorNear;

namespace {

// A 30 x 24 picture cut in thirds: corners of 10 x 8 in four colours, green
// edges, a blue centre.
constexpr int kW = 30;
constexpr int kH = 24;
const Color4B kTopLeft(255, 0, 0, 255), kTopRight(255, 255, 0, 255), kBottomLeft(255, 0, 255, 255),
    kBottomRight(0, 255, 255, 255), kEdge(0, 255, 0, 255), kCentre(0, 0, 255, 255);

// Columns change at 10 and 20, rows at 8 and 16, which are the thirds of 30 x 24.
Color4B pictureAt(int a, int b) // a right, b down
{
    int col = a < 10 ? 0 : a < 20 ? 1 : 2;
    int row = b < 8 ? 0 : b < 16 ? 1 : 2;
    // The centre has to be tested first, as the edge test below is also true for it.
    if (col == 1 && row == 1)
        return kCentre;
    if (col == 1 || row == 1)
        return kEdge;
    if (row == 0)
        return col == 0 ? kTopLeft : kTopRight;
    return col == 0 ? kBottomLeft : kBottomRight;
}

// The picture's texture, or the same picture stored turned 90 degrees
// clockwise as sprite sheets pack it.
Texture2D* pictureTexture(bool rotated)
{
    int width = rotated ? kH : kW;
    int height = rotated ? kW : kH;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4));
    // When rotated, the texture is 24 x 30: its pixel (0, 0) holds picture pixel (0, 23), the
    // bottom left, and (23, 0) holds (0, 0), the top left.
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < width; ++tx) {
            // Texture pixel (tx, ty) holds picture pixel (ty, H - 1 - tx) when rotated.
            Color4B c = rotated ? pictureAt(ty, kH - 1 - tx) : pictureAt(tx, ty);
            unsigned char* p = &rgba[static_cast<std::size_t>((ty * width + tx) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    Texture2D* texture = Texture2D::createWithData(rgba.data(), Texture2D::PixelFormat::RGBA8888, width, height,
                                                   Size(static_cast<float>(width), static_cast<float>(height)));
    // Nearest-pixel sampling keeps neighbouring colours from blending, so the probes can sit right
    // at the borders between parts.
    texture->setAliasTexParameters();
    return texture;
}

class Scale9SpriteTest : public widgettest::WidgetTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Scale9SpriteTest, CornersKeepTheirPixelSizeWhenStretched)
{
    bool rotated = GetParam();
    Texture2D* texture = pictureTexture(rotated);
    // The rectangle is given in the picture's upright size even when the texture holds it turned;
    // the flag tells the frame to swap.
    SpriteFrame* picture = SpriteFrame::createWithTexture(texture, Rect(0, 0, kW, kH), rotated, Point::ZERO, Size(kW, kH));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(picture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getOriginalSize(), Size(kW, kH));
    // Five times as wide and four times as high. With the corners still 10 x 8, the sprite fills
    // pixels 100..249 by 100..195 and the parts between the corners take all the stretch.
    sprite->setPreferredSize(Size(150, 96));
    sprite->setAnchorPoint(Point::ZERO);
    sprite->setPosition(100, 100);
    scene()->addChild(sprite);
    frame();
    std::vector<unsigned char> rgba = pixels();

    struct Probe {
        int x, y;
        Color4B expected;
    };
    // Probes come in pairs around each border: 109 is the last column of the left corners and 110
    // the first of the edge, 240 the first of the right corners and 239 the last before it.
    const Probe probes[] = {
        // Each corner, up to its last pixel.
        {100, 100, kBottomLeft}, {109, 107, kBottomLeft},
        {100, 195, kTopLeft}, {109, 188, kTopLeft},
        {249, 195, kTopRight}, {240, 188, kTopRight},
        {249, 100, kBottomRight}, {240, 107, kBottomRight},
        // Just past the corners the edges begin.
        {110, 104, kEdge}, {105, 108, kEdge}, {239, 104, kEdge}, {244, 187, kEdge},
        {175, 100, kEdge}, {175, 195, kEdge},
        {175, 148, kCentre}, {111, 109, kCentre}, {238, 186, kCentre},
        // Nothing outside.
        {99, 150, Color4B(0, 0, 0, 255)}, {250, 150, Color4B(0, 0, 0, 255)}, {175, 196, Color4B(0, 0, 0, 255)},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(colorNear(pixel(rgba, p.x, p.y), p.expected)) << "at (" << p.x << ", " << p.y << ")";
}

// Gives the two runs readable names instead of indexes.
INSTANTIATE_TEST_SUITE_P(Frames, Scale9SpriteTest, ::testing::Values(false, true),
                         [](const auto& testCase) { return testCase.param ? "Rotated" : "Upright"; });

// Kept apart from the parameterised fixture so that these tests run once.
class Scale9SpriteSizingTest : public widgettest::WidgetTest {};

TEST_F(Scale9SpriteSizingTest, TooSmallForItsCornersSharesTheSpace)
{
    Scale9Sprite* sprite = Scale9Sprite::createWithTexture(pictureTexture(false));
    sprite->setPreferredSize(Size(10, 8)); // half the corners' width and height
    sprite->setAnchorPoint(Point::ZERO);
    sprite->setPosition(100, 100);
    scene()->addChild(sprite);
    frame();
    std::vector<unsigned char> rgba = pixels();
    // The corners want 20 x 16 and get half, so each shrinks to 5 x 4: the bottom left covers
    // 100..104 by 100..103, the top right 105..109 by 104..107. The last probe is just past the
    // sprite.
    EXPECT_TRUE(colorNear(pixel(rgba, 101, 101), kBottomLeft));
    EXPECT_TRUE(colorNear(pixel(rgba, 108, 106), kTopRight));
    EXPECT_TRUE(colorNear(pixel(rgba, 110, 104), Color4B(0, 0, 0, 255)));
}

TEST_F(Scale9SpriteSizingTest, TintAndOpacityReachEveryPart)
{
    Scale9Sprite* sprite = widgettest::WidgetTest::solid(Color3B(255, 128, 0), 60, 60);
    sprite->setPosition(100, 100);
    scene()->addChild(sprite);
    sprite->setOpacity(128);
    frame();
    std::vector<unsigned char> rgba = pixels();
    // Over black: colour times alpha (the frame's own alpha is not looked at).
    for (Point p : {Point(102, 102), Point(130, 130), Point(158, 158)}) {
        Color4B c = pixel(rgba, static_cast<int>(p.x), static_cast<int>(p.y));
        // 255 x 128 / 255 = 128 and 128 x 128 / 255 is about 64; the tolerance of 2 absorbs
        // rounding.
        EXPECT_TRUE(colorNear(Color4B(c.r, c.g, c.b, 255), Color4B(128, 64, 0, 255), 2));
    }
}

} // namespace
