/*
 * Draws sprites with small generated pictures and compares screen pixels with the expected
 * colours, covering placement, flips, trimmed and turned sheet frames, blending, tinting, batching
 * and custom programs. Most tests follow one path: write a PNG, create a sprite from it, put it in
 * a scene, show the scene, grab the screen and then probe it with at(), which reads what was
 * grabbed. Screen y grows upwards while picture rows count from the top. The quadrant picture has
 * a different colour in each corner, so a mirrored or turned result cannot pass for an upright
 * one.
 */
#include "scene_draw_support.h"

#include "engine/base/Array.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/engine_asserts.h"

using namespace engine;
using rendertest::colorNear;
using namespace scenedraw;

namespace {

class SpriteDrawTest : public SceneDrawTest {
protected:
    void SetUp() override
    {
        SceneDrawTest::SetUp();
        m_dir = rendertest::tempDir("pictures");
    }
    void TearDown() override
    {
        // The sheet test fills the shared frame cache. It is emptied while the base fixture is
        // still up, so the next test starts without those frames.
        SpriteFrameCache::destroyInstance();
        SceneDrawTest::TearDown();
    }

    // A 40 x 40 quadrant picture.
    std::string quadrants()
    {
        std::string path = m_dir + "quadrants.png";
        EXPECT_TRUE(writePng(path, 40, 40, [](int x, int row) { return quadrantColor(x, row, 40, 40); }));
        return path;
    }

    std::string m_dir;
};

TEST_F(SpriteDrawTest, PictureIsDrawnUprightCentredOnItsPosition)
{
    Sprite* sprite = Sprite::create(quadrants());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    sprite->setPosition(Point(200, 300));
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    show(scene);
    grab();

    // The sprite covers x 180..220 and y 280..320. Each probe lies 10 from the centre, in the
    // middle of its quadrant, where edge filtering has no effect.
    EXPECT_TRUE(colorNear(at(190, 310), kRed, 2));
    EXPECT_TRUE(colorNear(at(210, 310), kGreen, 2));
    EXPECT_TRUE(colorNear(at(190, 290), kBlue, 2));
    EXPECT_TRUE(colorNear(at(210, 290), kWhite, 2));
    // Just outside each edge.
    for (auto [x, y] : {std::pair{178, 300}, {222, 300}, {200, 278}, {200, 322}})
        EXPECT_TRUE(colorNear(at(x, y), kClear)) << x << "," << y;
}

TEST_F(SpriteDrawTest, FlipsMirrorThePicture)
{
    struct Case {
        bool flipX, flipY;
        Color4B topLeft, bottomRight;
    };
    // Unflipped, the two probed corners are red and white. Flipping x brings green to the top
    // left, flipping y brings blue there, and doing both brings white, so each case gives a
    // different pair.
    const Case cases[] = {
        {true, false, kGreen, kBlue},
        {false, true, kBlue, kGreen},
        {true, true, kWhite, kRed},
    };
    std::string file = quadrants();
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setPosition(Point(200, 300));
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        show(scene);
        grab();
        EXPECT_TRUE(colorNear(at(190, 310), c.topLeft, 2)) << c.flipX << c.flipY;
        EXPECT_TRUE(colorNear(at(210, 290), c.bottomRight, 2)) << c.flipX << c.flipY;
    }
}

TEST_F(SpriteDrawTest, RotatedTrimmedSheetFrameKeepsItsPlaceInTheUntrimmedBox)
{
    // The 20 x 10 quadrant picture, trimmed out of a 30 x 20 original with
    // its centre moved by (2, -3), stored turned clockwise at (30, 5) of a
    // 64 x 64 sheet; a plain 8 x 8 yellow frame sits at (0, 0).
    const int pw = 20, ph = 10;
    std::string sheetPng = m_dir + "sheet.png";
    ASSERT_TRUE(writePng(sheetPng, 64, 64, [&](int x, int row) -> Color4B {
        if (x < 8 && row < 8)
            return Color4B(255, 255, 0, 255);
        // Picture pixel (0, 0) is stored at (9, 0), the top right of the stored area, which is
        // what a clockwise turn does to a top left corner.
        int sx = x - 30, sy = row - 5; // stored: ph wide, pw high
        if (sx < 0 || sy < 0 || sx >= ph || sy >= pw)
            return kClear;
        // Stored (sx, sy) shows picture pixel (px, py) with sx = ph-1-py, sy = px.
        return quadrantColor(sy, ph - 1 - sx, pw, ph);
    }));
    // The frame size is given as it was before turning, 20 x 10, though the sheet area is 10 wide
    // and 20 high. The trim position agrees with the offset: left is (30 - 20) / 2 + 2 = 7, and
    // top is (20 - 10) / 2 + 3 = 8, since an offset of -3 moves the picture down.
    writeText(m_dir + "sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>turned.png</key>
    <dict>
      <key>frame</key><string>{{30,5},{20,10}}</string>
      <key>offset</key><string>{2,-3}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{7,8},{20,10}}</string>
      <key>sourceSize</key><string>{30,20}</string>
    </dict>
    <key>plain.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{8,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{8,8}}</string>
      <key>sourceSize</key><string>{8,8}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{64,64}</string>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict>
</plist>
)");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(m_dir + "sheet.plist"));
    SpriteFrame* frame = cache->spriteFrameByName("turned.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isRotated());
    EXPECT_EQ(frame->getOriginalSize(), Size(30, 20));

    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(plain, nullptr);
    // The content size is the untrimmed box, not the 20 x 10 picture, so anchoring and layout are
    // the same as for the original image.
    EXPECT_EQ(turned->getContentSize(), Size(30, 20));
    EXPECT_TRUE(turned->isFrameDisplayed(frame));
    // This centres the box, not the picture. The picture's own centre lands at (300 + 2, 300 - 3)
    // = (302, 297).
    turned->setPosition(Point(300, 300));
    plain->setPosition(Point(500, 300));
    Scene* scene = Scene::create();
    scene->addChild(turned);
    scene->addChild(plain);
    show(scene);
    grab();

    // The box's bottom-left is (285, 290); the picture spans x 292..312, y 292..302.
    EXPECT_TRUE(colorNear(at(296, 299), kRed, 2));
    EXPECT_TRUE(colorNear(at(308, 299), kGreen, 2));
    EXPECT_TRUE(colorNear(at(296, 294), kBlue, 2));
    EXPECT_TRUE(colorNear(at(308, 294), kWhite, 2));
    // Trimmed-away parts of the box stay empty.
    EXPECT_TRUE(colorNear(at(288, 297), kClear));
    EXPECT_TRUE(colorNear(at(300, 306), kClear));
    EXPECT_TRUE(colorNear(at(500, 300), Color4B(255, 255, 0, 255), 2));
}

TEST_F(SpriteDrawTest, OpacityBlendsPremultipliedPictures)
{
    // Half-transparent red over an opaque green layer.
    std::string file = m_dir + "halfred.png";
    ASSERT_TRUE(writePng(file, 16, 16, [](int, int) { return Color4B(255, 0, 0, 128); }));
    struct Case {
        std::uint8_t opacity;
        Color4B expected;
    };
    // src = texel * opacity (premultiplied), dst = green * (1 - src alpha).
    const Case cases[] = {{255, {128, 127, 0, 255}}, {128, {64, 191, 0, 255}}, {0, {0, 255, 0, 255}}};
    // For opacity 128 the premultiplied red of 128 becomes 128 * 128 / 255, about 64, with the
    // same alpha. Green keeps 255 - 64 = 191. At opacity 0 the layer shows unchanged.
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        // Added before the sprite so that it is drawn first and gives the blend a known opaque
        // background.
        scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
        Sprite* sprite = Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        ASSERT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
        // With premultiplied pixels, opacity has to scale the colour channels along with alpha.
        // Scaling alpha alone would leave the red too bright when the sprite fades.
        EXPECT_TRUE(sprite->isOpacityModifyRGB());
        EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
        sprite->setOpacity(c.opacity);
        sprite->setPosition(Point(100, 100));
        scene->addChild(sprite);
        show(scene);
        grab();
        EXPECT_TRUE(colorNear(at(100, 100), c.expected, 3)) << int(c.opacity);
    }
}

TEST_F(SpriteDrawTest, BlendSetBeforeAddingIsKept)
{
    std::string file = m_dir + "halfred.png";
    ASSERT_TRUE(writePng(file, 16, 16, [](int, int) { return Color4B(255, 0, 0, 128); }));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    Sprite* sprite = Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    sprite->setBlendFunc(BlendFunc::ADDITIVE);
    sprite->setPosition(Point(100, 100));
    scene->addChild(sprite);
    // Read again after addChild, because a blend chosen by the caller must not be replaced by the
    // one that suits the texture.
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ADDITIVE);
    // Red comes to 128 * 128 / 255, about 64. The background is kept in full, so green stays at
    // 255 instead of dropping as it does in a normal blend.
    show(scene);
    grab();
    // Premultiplied red (128, 0, 0, 128) times its alpha, added to green.
    EXPECT_TRUE(colorNear(at(100, 100), Color4B(64, 255, 0, 255), 3));
}

TEST_F(SpriteDrawTest, ColourTintsThePicture)
{
    Sprite* sprite = Sprite::create(quadrants());
    ASSERT_NE(sprite, nullptr);
    // The tint multiplies channel by channel. White turns into the tint itself, while pure green
    // has nothing in red or blue and turns black but stays opaque.
    sprite->setColor(Color3B{255, 0, 255});
    sprite->setPosition(Point(100, 100));
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    show(scene);
    grab();
    EXPECT_TRUE(colorNear(at(110, 90), Color4B(255, 0, 255, 255), 2)); // white quadrant
    EXPECT_TRUE(colorNear(at(110, 110), Color4B(0, 0, 0, 255), 2));   // green quadrant
}

TEST_F(SpriteDrawTest, BatchNodeDrawsLikeSeparateSprites)
{
    std::string file = quadrants();
    // Three sprites (one turned, one scaled with a child, one hidden) drawn
    // loose, then the same inside a batch.
    auto populate = [&](Node* parent) {
        // Both trees are built by this one function, so the parent's kind is the only difference
        // between the two pictures.
        Sprite* a = Sprite::create(file);
        a->setPosition(Point(100, 100));
        a->setRotation(30);
        Sprite* b = Sprite::create(file);
        b->setPosition(Point(200, 120));
        b->setScale(1.5f);
        b->setFlipX(true);
        Sprite* child = Sprite::create(file);
        // This is the far corner of b's 40 x 40 box, so the child partly overlaps b and partly
        // sticks out. With z -1 it belongs behind b, which makes a wrong drawing order visible.
        child->setPosition(Point(40, 40));
        child->setOpacity(128);
        b->addChild(child, -1);
        Sprite* hidden = Sprite::create(file);
        hidden->setPosition(Point(300, 100));
        hidden->setVisible(false);
        parent->addChild(a);
        // Order 2 puts b after the hidden sprite even though it is added earlier, so the batch
        // also has to respect sorting.
        parent->addChild(b, 2);
        parent->addChild(hidden);
    };
    Scene* loose = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(Point(50, 60));
    populate(holder);
    loose->addChild(holder);
    show(loose);
    // Kept as a separate vector, because the pixels must outlast the second grab below for the
    // comparison to mean anything.
    std::vector<unsigned char> expected = grab();

    Scene* batched = Scene::create();
    SpriteBatchNode* batch = SpriteBatchNode::create(file);
    ASSERT_NE(batch, nullptr);
    batch->setPosition(Point(50, 60));
    populate(batch);
    batched->addChild(batch);
    show(batched);
    const std::vector<unsigned char>& actual = grab();
    // The quads are those of a, b and b's child. The nested child counts like a direct one, and
    // the hidden sprite adds none.
    EXPECT_EQ(batch->getQuadCount(), 3u);
    auto* sprite = static_cast<Sprite*>(batch->getChildren()->objectAtIndex(0));
    EXPECT_EQ(sprite->getBatchNode(), batch);

    int differing = 0;
    // Compares single colour bytes, not whole pixels. A difference of up to 2 is let through as
    // rounding, and not one byte may exceed it.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::abs(int(expected[i]) - int(actual[i])) > 2)
            ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(SpriteDrawTest, BatchNodeRefusesSpritesOfAnotherTexture)
{
    std::string file = quadrants();
    std::string other = m_dir + "other.png";
    ASSERT_TRUE(writePng(other, 4, 4, [](int, int) { return kRed; }));
    SpriteBatchNode* batch = SpriteBatchNode::create(file);
    ASSERT_NE(batch, nullptr);
    {
        // Expects one assert for the sprite with another texture and one for the node that is no
        // sprite. The scope ends before the valid addChild below, so an assert there is not taken
        // for an expected one.
        testsupport::ExpectedAsserts misuse;
        batch->addChild(Sprite::create(other));
        batch->addChild(Node::create());
        EXPECT_EQ(misuse.count(), 2);
    }
    EXPECT_EQ(batch->getChildrenCount(), 0u);

    // A sprite leaving the batch draws by itself again.
    Sprite* sprite = Sprite::create(file);
    batch->addChild(sprite);
    EXPECT_EQ(sprite->getBatchNode(), batch);
    // Removal drops the batch's reference to the sprite. This one keeps it alive until the new
    // scene takes it as a child.
    RefPtr<Sprite> keep(sprite);
    sprite->removeFromParent();
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    sprite->setPosition(Point(100, 100));
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    show(scene);
    grab();
    EXPECT_TRUE(colorNear(at(110, 90), kWhite, 2));
}

TEST_F(SpriteDrawTest, CustomProgramReplacesTheDefault)
{
    // A program that paints everything it covers pure blue.
    RefPtr<GLProgram> blue(GLProgram::createWithSources(
        "attribute vec4 a_position; attribute vec2 a_texCoord; uniform mat4 u_MVPMatrix;"
        "varying vec2 v_texCoord; void main() { gl_Position = u_MVPMatrix * a_position; v_texCoord = a_texCoord; }",
        "uniform sampler2D u_texture; varying vec2 v_texCoord;"
        "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0) * texture2D(u_texture, v_texCoord).a; }"));
    // The fragment colour is multiplied by the texel's alpha, which keeps the output
    // premultiplied. On the opaque quadrant picture the factor is 1, so the result is full blue.
    ASSERT_TRUE(blue);
    Sprite* sprite = Sprite::create(quadrants());
    ASSERT_NE(sprite, nullptr);
    sprite->setShaderProgram(blue.get());
    EXPECT_EQ(sprite->getShaderProgram(), blue.get());
    sprite->setPosition(Point(100, 100));
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    show(scene);
    grab();
    // This point lies in the top left quadrant, which the default program draws red, so blue here
    // shows that the custom program was used.
    EXPECT_TRUE(colorNear(at(90, 110), kBlue, 2));
}

} // namespace
