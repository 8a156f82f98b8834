/*
 * Connects a view to the director through two render hooks: the first prepares the frame and the
 * second ends the quad renderer's frame. The hooks capture nothing and read the view and clear
 * colour from file-level variables when they run, so a colour set later applies from the next
 * frame.
 */
#include "engine/render/DirectorView.h"

#include "engine/platform/Director.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadRenderer.h"

namespace engine {

namespace {
GLView* g_view = nullptr;
Color4F g_clearColor{0, 0, 0, 0};
} // namespace

void setClearColor(const Color4F& color) { g_clearColor = color; }

GLView* getDirectorView() { return g_view; }

void attachViewToDirector(GLView* view)
{
    Director* director = Director::getInstance();
    g_view = view;
    if (!view) {
        director->setRenderHooks(nullptr, nullptr);
        return;
    }
    Size design = director->getDesignResolutionSize();
    view->setDesignResolutionSize(design.width, design.height);
    director->setRenderHooks(
        [] {
            // Skips the frame's setup while GL is not ready, as the calls below need a live
            // context.
            if (!g_view || !g_view->isOpenGLReady())
                return;
            Size size = Director::getInstance()->getDesignResolutionSize();
            g_view->setViewPortInPoints(0, 0, size.width, size.height);
            // Letter-box bars stay clear too: clear the whole frame first.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(g_clearColor.r, g_clearColor.g, g_clearColor.b, g_clearColor.a);
            glClearStencil(0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // The design size is read anew each frame, and the viewport and projection share it.
            MatrixStack::getInstance().setProjection(MatrixStack::Projection::Perspective, size);
            QuadRenderer::getInstance().beginFrame();
        },
        [] { QuadRenderer::getInstance().endFrame(); });
}

} // namespace engine
