// Sprite sheets of every format, read into the frame cache against a
// texture that needs no GL.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/PlistReader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <string>

// Parses the input as a sheet, adds its frames to the shared frame cache and, if the cache accepts
// them, looks up each name listed under "frames". The texture is an empty one owned by the
// autorelease pool.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::AutoreleasePool pool;
    engine::Dictionary* sheet = engine::PlistReader::dictionaryWithString(fuzzsupport::text(data, size));
    if (!sheet)
        return 0;
    auto* texture = new engine::Texture2D();
    texture->autorelease();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithDictionary(sheet, texture)) {
        if (auto* frames = sheet->at<engine::Dictionary>("frames"))
            for (const engine::Dictionary::Entry& entry : *frames)
                cache->spriteFrameByName(entry.key);
    }
    // The cache outlives this call, so frames left in it would carry over into the next input.
    cache->removeSpriteFrames();
    return 0;
}
