// The reference frame: the least a screen draws - a clear and two
// window-sized textured, blended quads - headless at 1136 x 640, each frame
// ended as the app ends it. Prints the CPU time a frame takes (every thread
// of the process, so the software renderer's too).
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    engine::GLView* view = engine::GLView::create(engine::GLView::Mode::Headless);
    if (!view) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    view->retain();
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640);
    engine::attachViewToDirector(view);

    // Half-transparent pixels, so blending does real work.
    std::vector<unsigned char> pixels(1136 * 640 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(i / 4 % 251);
        pixels[i + 1] = static_cast<unsigned char>(i / 4 / 1136 % 241);
        pixels[i + 2] = 128;
        pixels[i + 3] = 160;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithData(pixels.data(), engine::Texture2D::PixelFormat::RGBA8888,
                                                                   1136, 640, engine::Size(1136, 640));
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* quad = engine::Sprite::createWithTexture(texture);
        quad->setPosition(568, 320);
        scene->addChild(quad);
    }
    director->runWithScene(scene);

    auto frame = [&] {
        director->drawFrame(1.0f / 60);
        view->swapBuffers();
    };
    for (int i = 0; i < 30; ++i)
        frame();
    const double start = cpuSeconds();
    for (int i = 0; i < frames; ++i)
        frame();
    const double perFrame = (cpuSeconds() - start) / frames;
    std::printf("reference frame: %.2f ms CPU over %d frames\n", perFrame * 1000, frames);
    director->reset();
    engine::attachViewToDirector(nullptr);
    view->release();
    return 0;
}
