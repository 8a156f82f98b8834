/*
 * Checks that property list text is parsed into engine values and that sprite sheets described by
 * such lists load into the sprite frame cache. The first tests parse text held in strings and read
 * values back through helpers that accept a default. The fixture tests go through files:
 * writeSheet writes a small PNG and its plist to a temporary directory, the cache loads the plist,
 * and frames are looked up by name. The last test carries a frame on to a sprite and reads the
 * drawn pixels back. The cache is one shared instance, so the fixture destroys it after each test.
 */
#include "scene_draw_support.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scenedraw;

namespace {

TEST(ScenePlistReader, ReadsNestedValuesEntitiesAndBooleans)
{
    // These reader tests have no fixture, so the pool is made here, before the first engine
    // object. The dictionary comes back as a bare pointer that the test never releases.
    AutoreleasePool pool;
    Dictionary* root = PlistReader::dictionaryWithString(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment -->
<dict>
  <key>name</key><string>a &lt;b&gt; &amp; &#x4E2D;&#25991;</string>
  <key>count</key><integer> 12 </integer>
  <key>ratio</key><real>0.5</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>empty</key><string/>
  <key>list</key><array><string>x</string><dict><key>k</key><real>2</real></dict><array/></array>
</dict>
</plist>)");
    ASSERT_NE(root, nullptr);
    // Covers named, hexadecimal and decimal references in one value: 25991 is 0x6587, the second
    // Chinese character, and the result is compared as UTF-8.
    EXPECT_EQ(PlistReader::stringValue(root, "name"), "a <b> & 中文");
    // The source text is " 12 " with blanks on both sides, so they must not make the number
    // unreadable.
    EXPECT_EQ(PlistReader::intValue(root, "count"), 12);
    EXPECT_FLOAT_EQ(PlistReader::floatValue(root, "ratio"), 0.5f);
    EXPECT_TRUE(PlistReader::boolValue(root, "on"));
    // The default is true here, so a false result can only come from the stored value and not from
    // the fallback.
    EXPECT_FALSE(PlistReader::boolValue(root, "off", true));
    // A key that is present but empty wins over the default; only the missing key on the next line
    // gets its fallback.
    EXPECT_EQ(PlistReader::stringValue(root, "empty", "x"), "");
    EXPECT_EQ(PlistReader::intValue(root, "missing", 7), 7);
    auto* list = root->at<Array>("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(list->at<String>(0)->str(), "x");
    EXPECT_FLOAT_EQ(PlistReader::floatValue(list->at<Dictionary>(1), "k"), 2);
    EXPECT_EQ(list->at<Array>(2)->count(), 0u);
    // Keys keep the file's order.
    EXPECT_EQ(root->begin()->key, "name");
}

TEST(ScenePlistReader, IntegersNoIntCanHoldGiveTheDefault)
{
    AutoreleasePool pool;
    Dictionary* root = PlistReader::dictionaryWithString(R"(<plist><dict>
  <key>huge</key><real>1e80</real>
  <key>tiny</key><real>-1e80</real>
  <key>above</key><integer>2147483648</integer>
  <key>nan</key><string>nan</string>
  <key>top</key><integer>2147483647</integer>
  <key>bottom</key><integer>-2147483648</integer>
  <key>fraction</key><real>-7.9</real>
</dict></plist>)");
    ASSERT_NE(root, nullptr);
    // 2147483648 is just one above the largest int, while 1e80 is far outside. Getting 5 back
    // shows that such values are neither wrapped nor clamped to the nearest limit.
    for (const char* key : {"huge", "tiny", "above", "nan"})
        EXPECT_EQ(PlistReader::intValue(root, key, 5), 5) << key;
    EXPECT_EQ(PlistReader::intValue(root, "top"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int expression.
    EXPECT_EQ(PlistReader::intValue(root, "bottom"), -2147483647 - 1);
    // Fractions are cut towards zero: -7.9 gives -7, where rounding down would give -8.
    EXPECT_EQ(PlistReader::intValue(root, "fraction"), -7);
}

TEST(ScenePlistReader, RefusesMalformedText)
{
    AutoreleasePool pool;
    // Besides empty text, the samples have a key without a value, a wrong closing tag, a value
    // without a key, an unknown element, an undefined entity and an early end.
    const char* bad[] = {
        "",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><key>a</key><string>x</dict></plist>",
        "<plist><dict><string>x</string></dict></plist>",
        "<plist><array><wrong/></array></plist>",
        "<plist><dict><key>a</key><string>&bogus;</string></dict></plist>",
        "<plist><dict>",
    };
    for (const char* text : bad)
        EXPECT_EQ(PlistReader::parse(text), nullptr) << text;
    // Deep nesting is refused rather than overflowing the stack.
    std::string deep = "<plist>";
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    EXPECT_EQ(PlistReader::parse(deep), nullptr);
}

TEST(ScenePlistReader, ReadsSheetGeometryNotation)
{
    // Blanks after the commas are accepted, and whole numbers mix with fractions.
    EXPECT_EQ(PlistReader::rectFromString("{{1, 2}, {30.5,40}}"), Rect(1, 2, 30.5f, 40));
    EXPECT_EQ(PlistReader::pointFromString("{-3,4.25}"), Point(-3, 4.25f));
    EXPECT_EQ(PlistReader::sizeFromString("{7,8}"), Size(7, 8));
    // Two numbers where a rectangle needs four give the zero rectangle as a whole; nothing is
    // filled in from the part that could be read.
    EXPECT_EQ(PlistReader::rectFromString("{1,2}"), Rect::ZERO);
    EXPECT_EQ(PlistReader::pointFromString("{a,b}"), Point::ZERO);
}

class SpriteFrameCacheTest : public SceneDrawTest {
protected:
    void TearDown() override
    {
        // Dropped before the base fixture is torn down, so frames and their textures do not carry
        // over into the next test.
        SpriteFrameCache::destroyInstance();
        SceneDrawTest::TearDown();
    }

    // A sheet of two 8 x 8 frames in the given format.
    std::string writeSheet(const std::string& name, int format)
    {
        std::string dir = rendertest::tempDir("sheet-" + name);
        // The left half is red and the right half green, so the colour on screen tells which of
        // the two frames is drawn.
        EXPECT_TRUE(writePng(dir + name + ".png", 16, 8, [](int x, int) { return x < 8 ? kRed : kGreen; }));
        std::string frames;
        for (int i = 0; i < 2; ++i) {
            std::string x = std::to_string(i * 8);
            frames += "<key>" + name + "_" + std::to_string(i) + "</key><dict>";
            // Format 0 stores plain numbers under separate keys, format 3 has its own key names
            // and a list of aliases, and formats 1 and 2 share the last branch.
            if (format == 0)
                frames += "<key>x</key><real>" + x + "</real><key>y</key><real>0</real>"
                          "<key>width</key><real>8</real><key>height</key><real>8</real>"
                          "<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
                          "<key>originalWidth</key><real>8</real><key>originalHeight</key><real>8</real>";
            else if (format == 3)
                frames += "<key>textureRect</key><string>{{" + x + ",0},{8,8}}</string>"
                          "<key>spriteOffset</key><string>{0,0}</string>"
                          "<key>spriteSourceSize</key><string>{8,8}</string>"
                          "<key>textureRotated</key><false/>"
                          "<key>aliases</key><array><string>alias_" + std::to_string(i) + "</string></array>";
            else
                frames += "<key>frame</key><string>{{" + x + ",0},{8,8}}</string>"
                          "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string>";
            frames += "</dict>";
        }
        // Without a texture name the texture is the plist's name with .png.
        writeText(dir + name + ".plist", "<plist><dict><key>frames</key><dict>" + frames +
                                             "</dict><key>metadata</key><dict><key>format</key><integer>" +
                                             std::to_string(format) + "</integer></dict></dict></plist>");
        return dir + name + ".plist";
    }
};

TEST_F(SpriteFrameCacheTest, LoadsEverySheetFormat)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (int format : {0, 1, 2, 3}) {
        std::string name = "f" + std::to_string(format);
        ASSERT_TRUE(cache->addSpriteFramesWithFile(writeSheet(name, format))) << format;
        // The second frame is the one checked because its x is 8. A rectangle left at zero by a
        // failed read would go unnoticed with the first frame.
        SpriteFrame* second = cache->spriteFrameByName(name + "_1");
        ASSERT_NE(second, nullptr) << format;
        EXPECT_EQ(second->getRect(), Rect(8, 0, 8, 8)) << format;
        EXPECT_EQ(second->getOriginalSize(), Size(8, 8)) << format;
        EXPECT_NE(second->getTexture(), nullptr) << format;
    }
    // Only the format 3 sheet writes aliases. An alias must lead to the same frame object, not to
    // an equal copy.
    EXPECT_EQ(cache->spriteFrameByName("alias_1"), cache->spriteFrameByName("f3_1"));
    EXPECT_EQ(cache->spriteFrameByName("nothing"), nullptr);
    EXPECT_FALSE(cache->addSpriteFramesWithFile(rendertest::tempDir("none") + "absent.plist"));
}

TEST_F(SpriteFrameCacheTest, RemovesByFileByNameAndWhenUnused)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::string a = writeSheet("a", 2);
    std::string b = writeSheet("b", 2);
    ASSERT_TRUE(cache->addSpriteFramesWithFile(a));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(b));
    EXPECT_EQ(cache->getSpriteFrameCount(), 4u);

    cache->removeSpriteFramesFromFile(a);
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
    EXPECT_EQ(cache->spriteFrameByName("a_0"), nullptr);
    // A removed sheet loads again.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(a));
    EXPECT_NE(cache->spriteFrameByName("a_0"), nullptr);

    cache->removeSpriteFrameByName("b_0");
    EXPECT_EQ(cache->spriteFrameByName("b_0"), nullptr);

    // Frames a caller still holds survive.
    RefPtr<SpriteFrame> held(cache->spriteFrameByName("a_1"));
    // Three frames are cached at this point: a_0, a_1 and b_1. The pool is emptied first so that
    // references waiting in it do not count as users; then only the held a_1 stays.
    m_pool.clear(); // as at the end of a frame
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
    EXPECT_EQ(cache->spriteFrameByName("a_1"), held.get());
}

TEST_F(SpriteFrameCacheTest, DisplayFrameSwitchesTheSpritesPicture)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeSheet("s", 2)));
    Sprite* sprite = Sprite::createWithSpriteFrameName("s_0");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Point(50, 50));
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    show(scene);
    grab();
    EXPECT_TRUE(rendertest::colorNear(at(50, 50), kRed, 2));

    SpriteFrame* green = cache->spriteFrameByName("s_1");
    EXPECT_FALSE(sprite->isFrameDisplayed(green));
    // Through the interface the frame animation uses.
    static_cast<FrameDisplayTarget*>(sprite)->setDisplayFrame(static_cast<Ref*>(green));
    EXPECT_TRUE(sprite->isFrameDisplayed(green));
    auto* shown = dynamic_cast<SpriteFrame*>(sprite->getDisplayFrame());
    ASSERT_NE(shown, nullptr);
    // Rectangles are compared instead of pointers, so the sprite is free to return an equal frame
    // object of its own.
    EXPECT_EQ(shown->getRect(), green->getRect());
    // The new picture reaches the screen only when another frame is drawn, so this must come
    // before the grab.
    frame();
    grab();
    EXPECT_TRUE(rendertest::colorNear(at(50, 50), kGreen, 2));
}

} // namespace
