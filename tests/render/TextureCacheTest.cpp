/*
 * Checks that the texture cache hands out one texture per file or key, forgets it on request, and
 * purges only what nobody else holds. The fixture writes a small green PNG into a folder of its
 * own and adds that folder to the search paths; drawnColor proves that a texture still works by
 * drawing it. Cache and search paths are shared by the whole process, so TearDown has to undo
 * both. The tests on lifetime drain m_pool first, because the pool holds references to new
 * textures.
 */
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using rendertest::colorNear;
using rendertest::pixelAt;

namespace {

class TextureCacheTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_dir = rendertest::tempDir("cache");
        const unsigned char green[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
        ASSERT_TRUE(Image::createWithRawData(green, 2, 2, false)->saveToFile(m_dir + "green.png"));
        // Saved before the folder is added, so that TearDown can restore the exact list.
        m_savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(m_dir);
    }
    void TearDown() override
    {
        // Emptying the cache before the base TearDown lets its glGetError check also catch errors
        // from deleting textures.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(m_savedSearchPaths);
        RenderTest::TearDown();
    }

    // The colour a texture draws with, from a render texture's centre.
    Color4B drawnColor(Texture2D* texture)
    {
        RefPtr<RenderTexture> target(RenderTexture::create(4, 4));
        // Cleared to transparent black, so a texture that draws nothing cannot be taken for green.
        target->beginWithClear(0, 0, 0, 0);
        texture->drawInRect(Rect(0, 0, 4, 4));
        std::vector<unsigned char> pixels(4 * 4 * 4);
        target->readPixels(pixels.data());
        target->end();
        return pixelAt(pixels, 4, 2, 2);
    }

    std::string m_dir;
    std::vector<std::string> m_savedSearchPaths;
};

TEST_F(TextureCacheTest, FilesAreCachedByTheirFullPath)
{
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* texture = cache->addImage("green.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->addImage("green.png"), texture);
    // The short name and the full path must lead to the same entry, which is why the count below
    // stays at 1.
    EXPECT_EQ(cache->addImage(m_dir + "green.png"), texture);
    EXPECT_EQ(cache->textureForKey("green.png"), texture);
    EXPECT_EQ(cache->textureForKey(m_dir + "green.png"), texture);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_TRUE(colorNear(drawnColor(texture), {0, 255, 0, 255}));

    // A failed load must not leave an entry behind.
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("missing.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, ImagesAreCachedByKey)
{
    TextureCache* cache = TextureCache::getInstance();
    const unsigned char red[] = {255, 0, 0, 255};
    Image* image = Image::createWithRawData(red, 1, 1, true);
    Texture2D* texture = cache->addImage(image, "avatar#3");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->addImage(image, "avatar#3"), texture);
    EXPECT_EQ(cache->textureForKey("avatar#3"), texture);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    cache->removeTextureForKey("avatar#3");
    EXPECT_EQ(cache->textureForKey("avatar#3"), nullptr);
}

TEST_F(TextureCacheTest, RemovingATextureInUseLeavesItDrawable)
{
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture2D> inUse(cache->addImage("green.png"));
    ASSERT_TRUE(inUse);
    m_pool.clear();
    // With the pool drained, the two references left are the cache's and inUse. Removing the key
    // drops the first, which gives the 1 expected below.
    EXPECT_EQ(inUse->getReferenceCount(), 2u);

    cache->removeTextureForKey("green.png");
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(cache->textureForKey("green.png"), nullptr);
    EXPECT_EQ(inUse->getReferenceCount(), 1u);
    EXPECT_TRUE(glIsTexture(inUse->getName()));
    EXPECT_TRUE(colorNear(drawnColor(inUse.get()), {0, 255, 0, 255}));

    // The next request loads a texture of its own.
    Texture2D* fresh = cache->addImage("green.png");
    ASSERT_NE(fresh, nullptr);
    // inUse is still alive, so its address cannot have been reused and different pointers do mean
    // different textures.
    EXPECT_NE(fresh, inUse.get());
    cache->removeTexture(fresh);
    // The old texture came from the same file, but the cache no longer holds it, so neither
    // removal may affect it.
    cache->removeAllTextures();
    EXPECT_TRUE(colorNear(drawnColor(inUse.get()), {0, 255, 0, 255}));
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesNothingElseHolds)
{
    TextureCache* cache = TextureCache::getInstance();
    const unsigned char red[] = {255, 0, 0, 255};
    RefPtr<Texture2D> held(cache->addImage("green.png"));
    Texture2D* unused = cache->addImage(Image::createWithRawData(red, 1, 1, true), "unused");
    ASSERT_TRUE(held);
    ASSERT_NE(unused, nullptr);
    // Until the frame's pool drains, new textures are still held by it.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 2u);

    m_pool.clear();
    // Now "unused" has only the cache's reference, while held keeps a second one on the green
    // texture.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->textureForKey("green.png"), held.get());
    // The pointer unused may dangle after the purge, so the entry is looked up by key.
    EXPECT_EQ(cache->textureForKey("unused"), nullptr);
    EXPECT_TRUE(colorNear(drawnColor(held.get()), {0, 255, 0, 255}));
}

} // namespace
