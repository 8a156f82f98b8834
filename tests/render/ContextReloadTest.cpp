/*
 * Takes programs and textures through a change of GL context and proves by drawing that they still
 * work. Objects are made by different routes, the context is replaced, programs and then textures
 * are reloaded, and finally the old objects paint one pixel each into a new target. The checks
 * cover both the GL names and the resulting colours. The caches are shared by the whole process,
 * so the test takes its own entries out at the end.
 */
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using rendertest::colorNear;
using rendertest::pixelAt;

namespace {

class ContextReloadTest : public rendertest::RenderTest {};

// What the app does when the phone gives it a new context: every program and
// cached texture is the same object afterwards, with working GL objects.
TEST_F(ContextReloadTest, ProgramsAndCachedTexturesSurviveANewContext)
{
    std::string dir = rendertest::tempDir("reload");
    const unsigned char blue[] = {0, 0, 255, 255};
    const unsigned char yellow[] = {255, 255, 0, 255};
    ASSERT_TRUE(Image::createWithRawData(blue, 1, 1, false)->saveToFile(dir + "blue.png"));

    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture2D> fromFile(cache->addImage(dir + "blue.png"));
    // Given as pixels under a key, so there is no file of that name to read again after the
    // switch.
    RefPtr<Texture2D> keyed(cache->addImage(Image::createWithRawData(yellow, 1, 1, true), "yellow"));
    ASSERT_TRUE(fromFile && keyed);
    // The swizzle swaps red and blue, so this program's output can be told from that of a plain
    // colour program.
    RefPtr<GLProgram> custom(GLProgram::createWithSources(shaders::kPositionUColorVert,
                                                         "uniform vec4 u_color; void main() { gl_FragColor = u_color.bgra; }"));
    ASSERT_TRUE(custom);
    ShaderCache::getInstance()->addProgram(custom.get(), "test.swap");
    GLProgram* builtin = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);

    ASSERT_TRUE(m_view->recreateContext());
    // No separate call is made for the custom program; being registered under a key has to be
    // enough for it to be rebuilt.
    EXPECT_TRUE(ShaderCache::getInstance()->reloadDefaultShaders());
    cache->reloadAllTextures();

    EXPECT_EQ(ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor), builtin);
    EXPECT_TRUE(glIsProgram(builtin->getProgram()));
    EXPECT_TRUE(glIsProgram(custom->getProgram()));
    // glIsTexture is true only for a name that has been bound in this context, so a freshly
    // generated name would not pass.
    EXPECT_TRUE(glIsTexture(fromFile->getName()));
    EXPECT_TRUE(glIsTexture(keyed->getName()));

    RefPtr<RenderTexture> target(RenderTexture::create(3, 1));
    ASSERT_TRUE(target);
    target->beginWithClear(0, 0, 0, 0);
    fromFile->drawInRect(Rect(0, 0, 1, 1));
    keyed->drawInRect(Rect(1, 0, 1, 1));
    V3F_C4B_T2F_Quad quad = QuadRenderer::makeQuad(2, 0, 1, 1, {255, 255, 255, 255});
    custom->use();
    // glUniform calls write to the program in use, hence use() first.
    custom->setUniform4f(custom->getColorLocation(), 1, 0, 0, 1);
    QuadRenderer::getInstance().drawQuads(&quad, 1, custom.get(), nullptr, BlendFunc::DISABLE);
    std::vector<unsigned char> pixels(3 * 4);
    ASSERT_TRUE(target->readPixels(pixels.data()));
    target->end();
    EXPECT_TRUE(colorNear(pixelAt(pixels, 3, 0, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 3, 1, 0), {255, 255, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(pixels, 3, 2, 0), {0, 0, 255, 255})); // red through the swapping program

    // A null program removes the key.
    ShaderCache::getInstance()->addProgram(nullptr, "test.swap");
    cache->removeAllTextures();
}

} // namespace
