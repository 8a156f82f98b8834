/*
 * Blurs a texture by drawing it twice into render textures, first along x and then along y.
 * create() works out one set of weights, builds a program for each direction with it and feeds the
 * first pass's texture to the second. Any step that fails ends the work with null.
 */
#include "video/TextureBlur.h"

#include "engine/base/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <cmath>

using namespace engine;

int TextureBlur::calculateGaussianWeights(int n, float* weights)
{
    if (n <= 0 || !weights)
        return 0;
    weights[0] = 1;
    // With n = 1 the loop does not run, so there is no division by n - 1 = 0 and the centre keeps
    // the full weight of 1.
    for (int i = 1; i < n; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n - 1);
        // x runs up to 1 at the last tap. For n = 3 the sides are about 0.1295 and 0.0044, and
        // taking each away twice leaves about 0.7321 for the centre.
        weights[i] = std::exp(-4.4999995f * x * x) / (0.8355428f * static_cast<float>(n));
        weights[0] -= 2 * weights[i];
    }
    return n;
}

GLProgram* TextureBlur::getBlurShader(const Point& pixelSize, const Point& direction, int radius,
                                      const float* weights)
{
    const std::string fragment = FileUtils::getInstance()->getStringFromFile(kFragmentFile);
    if (fragment.empty())
        return nullptr;
    auto* program = new GLProgram();
    if (!program->initWithSources(shaders::kPositionTextureColorVert, fragment)) {
        program->release();
        return nullptr;
    }
    // Uniforms stay with the program: set once here.
    program->use();
    program->setUniform2f("pixelSize", pixelSize.x, pixelSize.y);
    program->setUniform2f("direction", direction.x, direction.y);
    program->setUniform1i("radius", radius);
    // At least one weight is sent, so the array must have an element even for a radius of 0.
    program->setUniform1fv("weights", weights, radius > 0 ? radius : 1);
    return program;
}

namespace {

// Draws the sprite alone into a new render texture of w x h.
RefPtr<RenderTexture> drawPass(Sprite* sprite, int w, int h)
{
    RefPtr<RenderTexture> target(RenderTexture::create(w, h));
    if (!target)
        return target;
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    target->end();
    return target;
}

} // namespace

Sprite* TextureBlur::create(Texture2D* texture, int radius, int step)
{
    if (!texture || step <= 0)
        return nullptr;
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    // The distance between taps in texture coordinates: step 4 on a width of 512 gives 4 / 512,
    // four pixels.
    const Point pixelSize(static_cast<float>(step) / static_cast<float>(w),
                          static_cast<float>(step) / static_cast<float>(h));
    // Radius 20 with step 4 gives 5 taps. Radius 400 with step 2 would give 200 and is cut to 64,
    // the size of the weights array.
    const int n = std::min(radius / step, kMaxTaps);
    float weights[kMaxTaps] = {};
    calculateGaussianWeights(n, weights);

    RefPtr<GLProgram> horizontal(getBlurShader(pixelSize, Point(1, 0), n, weights));
    RefPtr<GLProgram> vertical(getBlurShader(pixelSize, Point(0, 1), n, weights));
    // The RefPtrs took their own references.
    if (horizontal)
        horizontal->release();
    if (vertical)
        vertical->release();
    if (!horizontal || !vertical)
        return nullptr;

    Sprite* first = Sprite::createWithTexture(texture);
    first->setPosition(Point(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f));
    first->setFlipY(true);
    first->setShaderProgram(horizontal.get());
    RefPtr<RenderTexture> across = drawPass(first, w, h);
    if (!across)
        return nullptr;

    Sprite* second = Sprite::createWithTexture(across->getTexture());
    second->setPosition(Point(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f));
    second->setFlipY(true);
    second->setShaderProgram(vertical.get());
    RefPtr<RenderTexture> down = drawPass(second, w, h);
    if (!down)
        return nullptr;
    // `down` goes at the return, so the sprite has to keep the texture alive by itself.
    return Sprite::createWithTexture(down->getTexture());
}
