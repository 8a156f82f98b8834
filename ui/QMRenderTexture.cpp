/*
 * Sets up an offscreen framebuffer with a texture as its colour target and shows the result
 * through a child sprite. Initialisation creates the GL objects and puts back the bindings it
 * found. Drawing goes between begin and end: begin saves the framebuffer, viewport and matrices
 * and switches to the texture, and end restores them. The two share the saved state in the
 * members, so one object cannot be begun twice at once, though different objects can be nested if
 * they end in reverse order.
 */
#include "ui/QMRenderTexture.h"

#include "engine/base/Color.h"
#include "engine/platform/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace engine;

namespace {

// Smallest power of two not below the value: 100 gives 128, 128 stays 128, and 1 or less gives 1.
int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// Looks for a substring, so a prefix such as "GL_QCOM" matches any extension that starts with it.
// Without a list from GL the answer is false.
bool hasExtension(const char* name)
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

Texture2D* zeroedTexture(Texture2D::PixelFormat format, int wide, int high, const Size& contentSize)
{
    // Four bytes a pixel, so 100 by 50 takes 20000 bytes. Widening before the multiplication keeps
    // large sizes from overflowing int.
    std::vector<unsigned char> zeros(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high) * 4, 0);
    Texture2D* texture = Texture2D::createWithData(zeros.data(), format, wide, high, contentSize);
    // It is drawn into: the zeros say nothing of what it will hold.
    if (texture)
        texture->forgetCoverage();
    return texture;
}

} // namespace

QMRenderTexture* QMRenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                         GLenum depthStencilFormat)
{
    auto* texture = new QMRenderTexture();
    if (!texture->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        // The destructor also frees a framebuffer or depth buffer made before initialisation
        // failed.
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

QMRenderTexture::~QMRenderTexture()
{
    // Runs before the buffers go, so that an object destroyed between begin and end still gives
    // back the previous framebuffer, viewport and matrices.
    end();
    deleteBuffers();
    NotificationCenter::getInstance()->removeAllObservers(this);
}

void QMRenderTexture::deleteBuffers()
{
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthBuffer)
        glDeleteRenderbuffers(1, &m_depthBuffer);
    // Zeroed names make a second call harmless and make begin refuse to start.
    m_framebuffer = 0;
    m_depthBuffer = 0;
}

bool QMRenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                             GLenum depthStencilFormat)
{
    if (!Node::init() || width <= 0 || height <= 0)
        return false;
    m_supportEGLImage = false;
    m_pixelFormat = format;
    m_width = static_cast<float>(width);
    m_height = static_cast<float>(height);
    float scale = Director::getInstance()->getContentScaleFactor();
    // The GL works in pixels, the node in points. At scale 1.5, 101 points are 151.5 pixels,
    // rounded to 152.
    int pixelsWide = static_cast<int>(std::lround(static_cast<float>(width) * scale));
    int pixelsHigh = static_cast<int>(std::lround(static_cast<float>(height) * scale));
    GLint savedFramebuffer = 0, savedRenderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &savedRenderbuffer);

    // OpenGL ES 2.0 renders to textures of any size (clamped, no mipmaps);
    // the extension only matters for repeating ones.
    bool freeSizes = true;
    m_pixelsWide = freeSizes ? pixelsWide : nextPowerOfTwo(pixelsWide);
    m_pixelsHigh = freeSizes ? pixelsHigh : nextPowerOfTwo(pixelsHigh);
    // Computed back from the rounded pixels, so it can differ slightly from the requested size:
    // 152 pixels at 1.5 are about 101.33 points.
    Size contentSize(static_cast<float>(m_pixelsWide) / scale, static_cast<float>(m_pixelsHigh) / scale);
    m_texture = zeroedTexture(format, m_pixelsWide, m_pixelsHigh, contentSize);
    if (!m_texture)
        return false;
    if (hasExtension("GL_QCOM"))
        m_secondTexture = zeroedTexture(format, m_pixelsWide, m_pixelsHigh, contentSize);

    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    if (!m_supportEGLImage)
        // Drawing must land in the texture the sprite shows.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
    if (depthStencilFormat) {
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        // OpenGL ES 2.0 wants the attachments of a framebuffer to have equal dimensions, so the
        // storage takes the texture's pixel size.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, m_pixelsWide, m_pixelsHigh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        // The packed format holds depth and stencil together, so the same renderbuffer serves both
        // attachments; other formats are attached as depth alone.
        if (depthStencilFormat == kDepth24Stencil8)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    }
    // Checks the framebuffer bound at the moment, so it must come before the old binding is
    // restored.
    bool complete = m_supportEGLImage || glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    m_texture->setAliasTexParameters();
    m_sprite = Sprite::createWithTexture(m_texture);
    if (m_sprite) {
        // GL puts the first row of a rendered image at the bottom, while the sprite takes it as
        // the top; the negative scale turns the picture upright.
        m_sprite->setScaleY(-1);
        m_sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
        m_sprite->setPosition(Point(m_width / 2, m_height / 2));
        addChild(m_sprite);
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Size(m_width, m_height));

    // Restored before the result is tested, so a failed setup leaves the caller's bindings in
    // place too.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(savedRenderbuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    if (!complete || !m_sprite) {
        log("QMRenderTexture: the framebuffer could not be set up");
        return false;
    }
    return true;
}

void QMRenderTexture::begin()
{
    // A repeated begin must not overwrite the saved state with this texture's own, or end could
    // not find the way back.
    if (m_begun || !m_framebuffer)
        return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    MatrixStack& matrices = MatrixStack::getInstance();
    matrices.push(MatrixStack::Mode::Projection);
    // Loaded after the push, so the pop in end brings the former projection back. It is built for
    // the size in points; the viewport below takes pixels.
    matrices.load(MatrixStack::Mode::Projection,
                  MatrixStack::makeProjection(matrices.getProjection(), Size(m_width, m_height)));
    matrices.push(MatrixStack::Mode::ModelView);
    matrices.loadIdentity(MatrixStack::Mode::ModelView);
    GLView* view = GLView::getCurrent();
    // Remembered so that end pops a render target just when one was pushed.
    m_pushedRenderTarget = view != nullptr;
    if (view)
        view->pushRenderTarget(Director::getInstance()->getContentScaleFactor());
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_pixelsWide, m_pixelsHigh);
    m_begun = true;
}

void QMRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    // Without a framebuffer begin does nothing, and clearing would then wipe whatever target is
    // bound. On a texture already begun the clear still runs.
    if (!m_begun)
        return;
    GLfloat old[4];
    // The clear colour is global GL state, so the previous one is put back after use.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, old);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearColor(old[0], old[1], old[2], old[3]);
}

void QMRenderTexture::end()
{
    // Calling it without a begin is harmless, which the destructor relies on.
    if (!m_begun)
        return;
    m_begun = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_savedFramebuffer));
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    MatrixStack& matrices = MatrixStack::getInstance();
    matrices.pop(MatrixStack::Mode::Projection);
    matrices.pop(MatrixStack::Mode::ModelView);
    if (m_pushedRenderTarget)
        if (GLView* view = GLView::getCurrent())
            view->popRenderTarget();
    m_pushedRenderTarget = false;
}
