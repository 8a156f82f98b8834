/*
 * Exercises nodes whose drawing depends on more than their own quad: particle systems, render
 * textures, parallax layers and generated resources. The particle tests write a plist and its
 * picture to a temporary folder, load them and then step frames or call update by hand. The others
 * move nodes or redirect their drawing and compare pixels or world positions. Two helpers make the
 * input, one a complete particle plist and the other the packed text for a picture embedded in it.
 */
#include "scene_draw_support.h"

#include "engine/builder/NodeGraphReader.h"
#include "engine/builder/NodeLoaderLibrary.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/RenderTextureNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace engine;
using rendertest::colorNear;
using namespace scenedraw;

namespace {

using NodeDrawTest = SceneDrawTest;

// Only the texture name, the duration and the lifespan vary. Speed and gravity are 0 and start and
// finish values agree, so a particle stays at the emitter with the same look at any age, and pixel
// checks don't depend on timing. A duration of -1 stands for endless emission.
std::string particlePlist(const std::string& texture, float duration, float life)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>maxParticles</key><real>20.0</real>
  <key>duration</key><real>)" + std::to_string(duration) + R"(</real>
  <key>emitterType</key><integer>0</integer>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>0</real>
  <key>speed</key><real>0</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>0</real>
  <key>particleLifespan</key><real>)" + std::to_string(life) + R"(</real>
  <key>particleLifespanVariance</key><real>0</real>
  <key>startParticleSize</key><real>16</real>
  <key>finishParticleSize</key><real>16</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0</real>
  <key>startColorBlue</key><real>0</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorRed</key><real>1</real>
  <key>finishColorGreen</key><real>0</real>
  <key>finishColorBlue</key><real>0</real>
  <key>finishColorAlpha</key><real>1</real>
  <key>blendFuncSource</key><integer>1</integer>
  <key>blendFuncDestination</key><integer>771</integer>
  <key>textureFileName</key><string>)" + texture + R"(</string>
</dict>
</plist>
)";
}

TEST_F(NodeDrawTest, ParticlesEmitDrawAndRemoveThemselvesAfterTheirDuration)
{
    std::string dir = rendertest::tempDir("particles");
    // The plist names the picture without a folder, so it is written beside the plist.
    ASSERT_TRUE(writePng(dir + "dot.png", 8, 8, [](int, int) { return kWhite; }));
    writeText(dir + "burst.plist", particlePlist("dot.png", 0.25f, 0.5f));
    ParticleSystemQuad* particles = ParticleSystemQuad::create(dir + "burst.plist");
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTotalParticles(), 20u);
    EXPECT_FLOAT_EQ(particles->getDuration(), 0.25f);
    // The plist holds no rate; it follows from the maximum and the lifespan: 20 particles / 0.5 s
    // = 40 per second.
    EXPECT_FLOAT_EQ(particles->getEmissionRate(), 40);
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(Point(400, 300));
    // This reference keeps the system alive after it removes itself, so its parent can still be
    // asked for below.
    RefPtr<ParticleSystemQuad> watch(particles);

    Scene* scene = Scene::create();
    scene->addChild(particles);
    show(scene);
    // About 0.1 s at 40 per second: a few particles exist and emission is still going on.
    frames(6);
    EXPECT_GT(particles->getParticleCount(), 0u);
    grab();
    // Particles stand still at the emitter in their start colour.
    EXPECT_TRUE(colorNear(at(400, 300), kRed, 2));
    // A particle is 16 wide and spans 392..408, so x 430 is clear as long as none has moved.
    EXPECT_TRUE(colorNear(at(430, 300), kClear));

    // Emission stops after 0.25 s; the last particle dies 0.5 s later.
    frames(15);
    // About 0.35 s have passed: emission is over, but living particles must keep the node in the
    // scene.
    EXPECT_FALSE(particles->isActive());
    EXPECT_EQ(particles->getParent(), scene);
    // With these frames the total is above 0.9 s, beyond the 0.25 + 0.5 s at which the last
    // particle dies.
    frames(35);
    EXPECT_EQ(particles->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // One more frame draws the scene without the node; grab alone would return the picture from
    // before.
    frame();
    grab();
    EXPECT_TRUE(colorNear(at(400, 300), kClear));
}

TEST_F(NodeDrawTest, ParticleSystemReadsTheGameEffectFormat)
{
    // Integer-valued keys written as reals, as the resource generator does.
    std::string dir = rendertest::tempDir("particles");
    ASSERT_TRUE(writePng(dir + "star.png", 8, 8, [](int, int) { return kWhite; }));
    std::string plist = particlePlist("star.png", 1.2f, 1.6f);
    writeText(dir + "effect.plist", plist);
    ParticleSystemQuad* particles = ParticleSystemQuad::create(dir + "effect.plist");
    ASSERT_NE(particles, nullptr);
    // The pair 1 and 771 in the plist has to arrive as this blend function, and emitterType 0 as
    // gravity mode.
    EXPECT_EQ(particles->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(particles->getEmitterMode(), ParticleSystem::Mode::Gravity);

    // No texture, no particle system.
    writeText(dir + "broken.plist", particlePlist("missing.png", 1, 1));
    EXPECT_EQ(ParticleSystemQuad::create(dir + "broken.plist"), nullptr);
    // Here the plist itself is absent, which also gives null and not an empty system.
    EXPECT_EQ(ParticleSystemQuad::create(dir + "absent.plist"), nullptr);
}

TEST_F(NodeDrawTest, ParticlePositionTypeDecidesWhoParticlesFollow)
{
    struct Case {
        ParticleSystem::PositionType type;
        bool moveParent; // else the emitter moves
        float drawnX;    // in the emitter's space, after a move of +100
    };
    using PT = ParticleSystem::PositionType;
    // A particle that stays put in the world appears at -100 once the emitter has gone 100 to the
    // right, and at 0 if it came along. Free particles never come along, Relative ones follow the
    // parent but not the emitter, and Grouped ones follow both.
    const Case cases[] = {
        {PT::Free, false, -100}, {PT::Free, true, -100},   {PT::Relative, false, -100},
        {PT::Relative, true, 0}, {PT::Grouped, false, 0}, {PT::Grouped, true, 0},
    };
    for (const Case& c : cases) {
        RefPtr<Node> parent(Node::create());
        // Room for a single particle, so the only quad to examine is that of the particle born
        // before the move.
        ParticleSystemQuad* particles = ParticleSystemQuad::createWithTotalParticles(1);
        ASSERT_NE(particles, nullptr);
        particles->setPositionType(c.type);
        // Far longer than the 0.04 s of updates, so the particle can't die before it is measured.
        particles->setLife(10);
        particles->setStartSize(4);
        particles->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
        // At 100 per second the first 0.02 s is enough for a particle to be born; the total of 1
        // holds back the rest.
        particles->setEmissionRate(100);
        parent->addChild(particles);
        particles->update(0.02f);
        ASSERT_EQ(particles->getParticleCount(), 1u);
        Node* moved = c.moveParent ? parent.get() : static_cast<Node*>(particles);
        moved->setPosition(moved->getPosition() + Point(100, 0));
        // The quads are filled during update, so the move shows in them only after this second
        // call.
        particles->update(0.02f);
        ASSERT_EQ(particles->getQuads().size(), 1u);
        const V3F_C4B_T2F_Quad& quad = particles->getQuads()[0];
        // The middle of the bottom edge is the particle's x whatever its size: with size 4 the
        // corners lie 2 to either side.
        EXPECT_NEAR((quad.bl.vertices.x + quad.br.vertices.x) / 2, c.drawnX, 1e-3)
            << int(c.type) << (c.moveParent ? " parent" : " emitter");
    }
}

// Compresses the bytes as gzip and writes them as base64 text in lines of 76 characters, the form
// in which the plist below carries its picture.
std::string gzipBase64(const std::vector<unsigned char>& bytes)
{
    z_stream stream{};
    // 15 asks for the largest window, and the added 16 makes zlib write a gzip header and trailer
    // instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output, so the single Z_FINISH call below has room
    // to complete.
    std::vector<unsigned char> packed(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<unsigned char*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes really written; the spare ones would otherwise be encoded as
    // data.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        // Three bytes form one 24 bit number, read as four 6 bit digits. Bytes past the end count
        // as 0.
        unsigned v = static_cast<unsigned>(packed[i] << 16 | (i + 1 < packed.size() ? packed[i + 1] << 8 : 0)
                                           | (i + 2 < packed.size() ? packed[i + 2] : 0));
        text += digits[(v >> 18) & 63];
        text += digits[(v >> 12) & 63];
        // Padding replaces digits that no byte contributes to: a last single byte 77 gives the
        // digits 19 and 16, so "TQ==", and two remaining bytes give three digits and one "=".
        text += i + 1 < packed.size() ? digits[(v >> 6) & 63] : '=';
        text += i + 2 < packed.size() ? digits[v & 63] : '=';
        // i moves in threes, so this holds at 54, 111 and so on: after 19 groups, or 76
        // characters. The reader has to skip these line breaks.
        if (i % 57 == 54)
            text += '\n';
    }
    return text;
}

TEST_F(NodeDrawTest, ParticleTextureMayBeEmbeddedInThePlist)
{
    std::string dir = rendertest::tempDir("embedded");
    ASSERT_TRUE(writePng(dir + "source.png", 8, 8, [](int, int) { return kGreen; }));
    std::ifstream in(dir + "source.png", std::ios::binary);
    // The parentheses around the first iterator keep the line from being parsed as a function
    // declaration.
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No file of this name is written, so a texture can only come from the embedded data.
    std::string plist = particlePlist("not-on-disk.png", -1, 1);
    // A length of 0 makes replace insert, here just before the closing tag so that the new key
    // belongs to the dictionary. The searched text must match the end of particlePlist exactly, or
    // find returns npos and replace throws.
    plist.replace(plist.find("</dict>\n</plist>"), 0,
                  "<key>textureImageData</key><string>" + gzipBase64(png) + "</string>\n");
    writeText(dir + "embedded.plist", plist);
    ParticleSystemQuad* particles = ParticleSystemQuad::create(dir + "embedded.plist");
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(particles->getTexture(), nullptr);
    EXPECT_EQ(particles->getTexture()->getPixelsWide(), 8);
    EXPECT_FLOAT_EQ(particles->getDuration(), ParticleSystem::kDurationInfinity);
}

TEST_F(NodeDrawTest, NodeVisitedIntoARenderTextureGetsOnlyItsOwnTransform)
{
    RenderTextureNode* target = RenderTextureNode::create(64, 64);
    ASSERT_NE(target, nullptr);
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(Point(300, 300));
    parent->setScale(2);
    LayerColor* square = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    square->setPosition(Point(5, 40));
    parent->addChild(square);
    scene->addChild(parent);
    show(scene);

    // Only the square's own position may count, which puts it at 5..15 by 40..50. With the
    // parent's move to 300 and its scale it would fall outside the 64 x 64 texture.
    target->renderNodes({square}, Color4F(0, 0, 1, 1));
    std::vector<unsigned char> pixels(64 * 64 * 4);
    ASSERT_TRUE(target->readPixels(pixels.data(), 0, 0, 64, 64));
    // Bottom row first, so the row is y.
    EXPECT_TRUE(colorNear(rendertest::pixelAt(pixels, 64, 6, 41), kRed));
    EXPECT_TRUE(colorNear(rendertest::pixelAt(pixels, 64, 14, 49), kRed));
    // One point past the right edge: with the parent's scale of 2 applied the square would still
    // reach here.
    EXPECT_TRUE(colorNear(rendertest::pixelAt(pixels, 64, 16, 45), kBlue));
    EXPECT_TRUE(colorNear(rendertest::pixelAt(pixels, 64, 6, 20), kBlue));

    // The upright image has the square in its upper part.
    RefPtr<Image> image(target->newImage());
    ASSERT_TRUE(image);
    // The RefPtr took a reference of its own, so the image outlives this call and goes when the
    // RefPtr does.
    image->release(); // newImage's own reference
    std::vector<unsigned char> upright(image->getData(), image->getData() + image->getDataLength());
    // The image starts with its top row, so y 45 is found in row 63 - 45 = 18.
    EXPECT_TRUE(colorNear(rendertest::pixelAt(upright, 64, 10, 63 - 45), kRed));

    // Shown on screen, the node's sprite draws the picture upright.
    target->setPosition(Point(600, 300));
    scene->addChild(target);
    frame();
    grab();
    // The node spans 568..632 x 268..332; the square sits at (573..583, 308..318).
    EXPECT_TRUE(colorNear(at(578, 313), kRed, 2));
    EXPECT_TRUE(colorNear(at(578, 290), kBlue, 2));
    // The square itself, drawn in the scene, at its own place.
    EXPECT_TRUE(colorNear(at(300 + 2 * 10, 300 + 2 * 45), kRed));
}

TEST_F(NodeDrawTest, ParallaxChildrenFollowTheNodeByTheirRatio)
{
    Scene* scene = Scene::create();
    ParallaxNode* parallax = ParallaxNode::create();
    Node* far = Node::create();
    Node* near = Node::create();
    // The two points are the ratio and the offset: far follows half of the node's movement in x
    // and none in y, starting from (10, 20).
    parallax->addChild(far, -1, Point(0.5f, 0), Point(10, 20));
    parallax->addChild(near, 1, Point(2, 1), Point(0, 0));
    scene->addChild(parallax);
    show(scene);
    EXPECT_EQ(far->getPosition(), Point(10, 20));

    parallax->setPosition(Point(-100, -40));
    // The children are placed anew during a frame, not by setPosition. To stand at -40 in the
    // world under a node at -100, far needs a local x of 60.
    frame();
    // In the world: far moved by half the node's movement in x and none in y.
    EXPECT_EQ(far->convertToWorldSpace(Point::ZERO), Point(-50 + 10, 20));
    // Ratios 2 and 1 turn the movement (-100, -40) into (-200, -40).
    EXPECT_EQ(near->convertToWorldSpace(Point::ZERO), Point(-200, -40));

    // The entry can be changed in place; its offset x goes from 10 to 15 and takes effect in the
    // next frame.
    parallax->entryForChild(far)->offset += Point(5, 0);
    frame();
    EXPECT_EQ(far->convertToWorldSpace(Point::ZERO), Point(-50 + 15, 20));

    // A removed child leaves no entry behind.
    parallax->removeChild(near, true);
    EXPECT_EQ(parallax->getParallaxEntries().size(), 1u);
    EXPECT_EQ(parallax->entryForChild(near), nullptr);
}

} // namespace

namespace {

// The generated resources, when the build made them.
TEST_F(NodeDrawTest, GeneratedSheetAndEffectLoad)
{
    std::string res = std::string(TQ_BINARY_DIR) + "/res/";
    std::ifstream sheet(res + "texture/channels.plist"), effect(res + "ui/result_count.json");
    // Both files come from a separate resource step, so their absence skips the test and doesn't
    // fail it.
    if (!sheet || !effect)
        GTEST_SKIP() << "resources not generated";
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_TRUE(cache->addSpriteFramesWithFile(res + "texture/channels.plist"));
    EXPECT_GT(cache->getSpriteFrameCount(), 0u);
    // The cache is shared by the whole process; destroying it keeps these frames out of later
    // tests.
    SpriteFrameCache::destroyInstance();

    RefPtr<NodeGraphReader> reader(NodeGraphReader::create(NodeLoaderLibrary::getInstance(), nullptr, nullptr, nullptr));
    Node* burst = reader->readNodeGraphFromFile(res + "ui/result_count.json", nullptr);
    // The cast gives null both for a failed read and for a root of another type, so one assertion
    // covers the two.
    auto* particles = dynamic_cast<ParticleSystemQuad*>(burst);
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());
    // These values belong to the generated effect and have to change along with it.
    EXPECT_EQ(particles->getTotalParticles(), 160u);
    EXPECT_EQ(particles->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_GT(particles->getDuration(), 0);
}

} // namespace
