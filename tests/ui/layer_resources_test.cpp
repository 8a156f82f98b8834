/*
 * Checks that a sprite sheet used by two layers stays loaded until both are gone. The test writes
 * a tiny sheet to a temporary folder, lets the layers use it, and asks the shared frame cache for
 * the frame by name to see whether the sheet is loaded.
 */
#include "ui_support.h"

#include "ui/QMLayer.h"

#include "engine/render/Image.h"
#include "engine/scene/SpriteFrameCache.h"

#include <fstream>
#include <vector>

using namespace engine;

namespace {

using LayerResources = uitest::UiGLTest;

// A one-frame sheet in a folder of its own.
std::string writeSheet()
{
    std::string dir = uitest::tempDir("sheet");
    std::vector<unsigned char> rgba(4 * 4 * 4, 255);
    RefPtr<Image> image(Image::createWithRawData(rgba.data(), 4, 4, true));
    EXPECT_TRUE(image->saveToFile(dir + "ui_sheet.png"));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(dir + "ui_sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>ui_sheet_frame.png</key><dict>
    <key>frame</key><string>{{0,0},{4,4}}</string>
    <key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/>
    <key>sourceSize</key><string>{4,4}</string>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>ui_sheet.png</string>
</dict>
</dict></plist>
)";
    return dir + "ui_sheet.plist";
}

TEST_F(LayerResources, SheetStaysLoadedUntilItsLastUserGoes)
{
    std::string sheet = writeSheet();
    auto frame = [] { return SpriteFrameCache::getInstance()->spriteFrameByName("ui_sheet_frame.png"); };
    // The name must be unknown at first, or finding it later would not prove that use() loaded it.
    ASSERT_EQ(frame(), nullptr);

    RefPtr<QMLayer> first(QMLayer::create());
    RefPtr<QMLayer> second(QMLayer::create());
    first->use(sheet);
    ASSERT_NE(frame(), nullptr);
    second->use(sheet);
    EXPECT_EQ(first->getUsedResources(), std::vector<std::string>{sheet});

    // Lets the autorelease pool drop its references, so that each reset below destroys its layer
    // at once.
    frames(1);
    first.reset();
    EXPECT_NE(frame(), nullptr);
    second.reset();
    EXPECT_EQ(frame(), nullptr);
}

} // namespace
