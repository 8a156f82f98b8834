/*
 * Lets drawing go into a texture instead of the window, and reads the result back. init makes the
 * colour texture, a framebuffer around it and the depth and stencil buffers asked for. begin saves
 * the framebuffer, viewport, scissor and matrices and switches to the texture's own; end puts them
 * back, so the two must be paired, and different textures may be nested if they end in reverse
 * order. Sizes are given in points and kept in pixels too. newImage and saveToFile build on
 * readPixels, which works whether or not drawing has begun.
 */
#include "engine/render/RenderTexture.h"

#include "engine/platform/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace engine {

namespace {

// Formats are compared with the class's own constant while GL is handed its enum, so the build
// stops if the two differ.
static_assert(RenderTexture::kDepth16 == GL_DEPTH_COMPONENT16);

// Compares whole words, since one extension's name can be the beginning of a longer one and a
// plain substring search would then match wrongly.
bool hasExtension(const char* name)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    std::istringstream words(all);
    std::string word;
    while (words >> word)
        if (word == name)
            return true;
    return false;
}

bool isRenderable(Texture2D::PixelFormat format)
{
    using PF = Texture2D::PixelFormat;
    return format == PF::RGBA8888 || format == PF::RGB888 || format == PF::RGB565 || format == PF::RGBA4444;
}

// Leaves the new buffer bound, which init undoes at its end. The caller owns the name and has to
// delete it.
GLuint makeRenderbuffer(GLenum format, int width, int height)
{
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return buffer;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format, GLenum depthStencilFormat)
{
    auto* texture = new RenderTexture();
    // Until init succeeds nobody else has the object, so it is deleted directly rather than
    // released.
    if (!texture->init(width, height, format, depthStencilFormat)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

RenderTexture::~RenderTexture()
{
    // Ending first restores the saved framebuffer, viewport and matrices; deleting a bound
    // framebuffer would leave GL on framebuffer 0 instead.
    if (m_begun)
        end();
    deleteBuffers();
}

void RenderTexture::deleteBuffers()
{
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthBuffer)
        glDeleteRenderbuffers(1, &m_depthBuffer);
    if (m_stencilBuffer)
        glDeleteRenderbuffers(1, &m_stencilBuffer);
    // Zeroed so that a second call deletes nothing, as when a failed init is followed by the
    // destructor. A packed depth-stencil buffer is kept in m_depthBuffer alone and so is deleted
    // once.
    m_framebuffer = m_depthBuffer = m_stencilBuffer = 0;
}

bool RenderTexture::init(int width, int height, Texture2D::PixelFormat format, GLenum depthStencilFormat)
{
    if (width <= 0 || height <= 0) {
        log("RenderTexture: bad size %dx%d", width, height);
        return false;
    }
    if (!isRenderable(format)) {
        log("RenderTexture: GL cannot render to that pixel format");
        return false;
    }
    GLView* view = GLView::getCurrent();
    m_pixelsPerPoint = view ? view->getContentScaleFactor() : 1.0f;
    m_width = static_cast<float>(width);
    m_height = static_cast<float>(height);
    // The cast drops fractions: 100 points at a factor of 2 make 200 pixels, and 101 points at 1.5
    // make 151.
    m_pixelsWide = static_cast<int>(width * m_pixelsPerPoint);
    m_pixelsHigh = static_cast<int>(height * m_pixelsPerPoint);

    // The storage is sized in pixels, while the last argument gives the size in points.
    m_texture = Texture2D::createWithData(nullptr, format, m_pixelsWide, m_pixelsHigh, Size(m_width, m_height));
    if (!m_texture)
        return false;
    // What is drawn here is drawn with premultiplied blending.
    m_texture->setPremultipliedAlpha(true);

    // Creation may happen in the middle of other drawing, so both bindings changed below are
    // remembered and put back on success and on failure.
    GLint oldFramebuffer = 0, oldRenderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderbuffer);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
    // Works on the framebuffer bound just above, and comes after the colour attachment because its
    // completeness checks cover that too.
    bool ok = attachDepthStencil(depthStencilFormat);
    if (ok) {
        // GL leaves a new texture's pixels undefined; start transparent.
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // glClear obeys the scissor, so a box left on by the caller would leave part of the
        // texture undefined.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderbuffer));
    if (!ok) {
        // attachDepthStencil may fail with buffers already made; their names are in the members,
        // so this frees them.
        deleteBuffers();
        m_texture.reset();
        return false;
    }
    return true;
}

// Expects this texture's framebuffer to be bound. For a depth and stencil request it tries one
// packed buffer, then two separate ones, then depth alone, asking GL after each whether the
// framebuffer is complete. m_hasStencil is set only where a stencil buffer was accepted.
bool RenderTexture::attachDepthStencil(GLenum depthStencilFormat)
{
    auto complete = [] { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; };
    if (depthStencilFormat == kNoDepthStencil || depthStencilFormat == kDepth16) {
        if (depthStencilFormat == kDepth16) {
            m_depthBuffer = makeRenderbuffer(GL_DEPTH_COMPONENT16, m_pixelsWide, m_pixelsHigh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        }
        if (!complete()) {
            log("RenderTexture: framebuffer incomplete (0x%x)", glCheckFramebufferStatus(GL_FRAMEBUFFER));
            return false;
        }
        return true;
    }
    if (depthStencilFormat != kDepth24Stencil8) {
        log("RenderTexture: unsupported depth-stencil format 0x%x", depthStencilFormat);
        return false;
    }

    if (hasExtension("GL_OES_packed_depth_stencil")) {
        // A single buffer serves both attachment points, so m_stencilBuffer stays 0 here.
        m_depthBuffer = makeRenderbuffer(kDepth24Stencil8, m_pixelsWide, m_pixelsHigh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        if (complete()) {
            m_hasStencil = true;
            return true;
        }
        // The refused buffer is detached from both points and its name cleared, so the next try
        // starts from the colour attachment alone.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &m_depthBuffer);
        m_depthBuffer = 0;
    }

    // Separate buffers, which some drivers refuse; then depth alone, so the
    // texture still works for everything but stencil clipping.
    m_depthBuffer = makeRenderbuffer(GL_DEPTH_COMPONENT16, m_pixelsWide, m_pixelsHigh);
    // On this path the depth has 16 bits although 24 were asked for.
    m_stencilBuffer = makeRenderbuffer(GL_STENCIL_INDEX8, m_pixelsWide, m_pixelsHigh);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_stencilBuffer);
    if (complete()) {
        m_hasStencil = true;
        return true;
    }
    // The stencil has to be detached before the next check, or the same refused combination would
    // be tested again.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &m_stencilBuffer);
    m_stencilBuffer = 0;
    if (complete()) {
        // Still counts as success, with m_hasStencil left unset.
        log("RenderTexture: no stencil buffer on this GL; clipping inside render textures will not work");
        return true;
    }
    log("RenderTexture: framebuffer incomplete (0x%x)", glCheckFramebufferStatus(GL_FRAMEBUFFER));
    return false;
}

void RenderTexture::begin()
{
    if (m_begun) {
        log("RenderTexture: begin while already begun");
        return;
    }
    if (!m_framebuffer)
        return;
    // Saved in members rather than on a shared stack, so one object can hold just one open begin;
    // a second one is refused above.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    glGetIntegerv(GL_SCISSOR_BOX, m_savedScissorBox);
    m_savedScissorEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;

    MatrixStack& matrices = MatrixStack::getInstance();
    // The kind of projection in use is kept but built for this texture's size in points, so
    // drawing code works here as it does on the window.
    matrices.push(MatrixStack::Mode::Projection);
    matrices.load(MatrixStack::Mode::Projection,
                  MatrixStack::makeProjection(matrices.getProjection(), Size(m_width, m_height)));
    matrices.push(MatrixStack::Mode::ModelView);
    matrices.loadIdentity(MatrixStack::Mode::ModelView);

    GLView* view = GLView::getCurrent();
    // Remembered so that end pops the view's render target only if one was pushed, even if the
    // current view has changed in between.
    m_pushedRenderTarget = view != nullptr;
    if (view)
        view->pushRenderTarget(m_pixelsPerPoint);

    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_pixelsWide, m_pixelsHigh);
    // The window's scissor box is in window pixels and means nothing here.
    glDisable(GL_SCISSOR_TEST);
    // Set last; beginWithClearFlags relies on it to learn whether there was a framebuffer to begin
    // on.
    m_begun = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // The depth and stencil values do not matter here, as the flags name the colour buffer alone.
    beginWithClearFlags(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth)
{
    beginWithClearFlags(r, g, b, a, depth, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil)
{
    beginWithClearFlags(r, g, b, a, depth, stencil, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClearFlags(float r, float g, float b, float a, float depth, int stencil, GLbitfield flags)
{
    begin();
    // Without a framebuffer begin changes nothing, and the clear would wipe whatever is bound.
    if (!m_begun)
        return;
    GLfloat oldColor[4];
    GLfloat oldDepth = 1;
    GLint oldStencil = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearColor(r, g, b, a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    // begin has turned the scissor off, so this reaches the whole texture. The clear values are
    // global GL state, hence the saving before and restoring after.
    glClear(flags);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearDepthf(oldDepth);
    glClearStencil(oldStencil);
}

void RenderTexture::end()
{
    if (!m_begun)
        return;
    // Makes a second end do nothing, so the matrices are not popped twice and the destructor can
    // test the flag.
    m_begun = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_savedFramebuffer));
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    // The box is restored even if the scissor was off, because drawing in the texture may have set
    // another one.
    glScissor(m_savedScissorBox[0], m_savedScissorBox[1], m_savedScissorBox[2], m_savedScissorBox[3]);
    if (m_savedScissorEnabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);

    MatrixStack& matrices = MatrixStack::getInstance();
    // Undoes the two pushes in begin; anything pushed in between has to be popped before end.
    matrices.pop(MatrixStack::Mode::Projection);
    matrices.pop(MatrixStack::Mode::ModelView);
    if (m_pushedRenderTarget)
        if (GLView* view = GLView::getCurrent())
            view->popRenderTarget();
    m_pushedRenderTarget = false;
}

bool RenderTexture::readPixels(void* rgba, int x, int y, int width, int height)
{
    // The rectangle is in pixels, not points, and has to lie wholly inside the texture.
    if (!rgba || !m_framebuffer || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_pixelsWide
        || y + height > m_pixelsHigh) {
        log("RenderTexture: bad read-back rectangle");
        return false;
    }
    GLint oldFramebuffer = 0, oldAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // Rows without padding, whatever alignment the caller left set.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Writes width * height * 4 bytes, lowest row first. With an alignment of 8, rows 3 pixels
    // wide would take 16 bytes instead of 12 and overrun a tightly sized buffer.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    return true;
}

// The caller owns the image returned and must release it, as saveToFile does. Null means that the
// read-back or the image failed.
Image* RenderTexture::newImage(bool flipped)
{
    std::size_t rowBytes = static_cast<std::size_t>(m_pixelsWide) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(m_pixelsHigh));
    if (!readPixels(pixels.data()))
        return nullptr;
    if (flipped) {
        std::vector<unsigned char> row(rowBytes);
        // Swaps rows from both ends towards the middle, as glReadPixels delivers the bottom row
        // first. With 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
        for (int top = 0, bottom = m_pixelsHigh - 1; top < bottom; ++top, --bottom) {
            unsigned char* a = pixels.data() + rowBytes * static_cast<std::size_t>(top);
            unsigned char* b = pixels.data() + rowBytes * static_cast<std::size_t>(bottom);
            std::memcpy(row.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, row.data(), rowBytes);
        }
    }
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), m_pixelsWide, m_pixelsHigh, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha)
{
    // Asks for flipped rows so that the picture's top row comes first in the image.
    Image* image = newImage(true);
    if (!image)
        return false;
    bool ok = image->saveToFile(path, withAlpha);
    // Released whether or not the file was written.
    image->release();
    return ok;
}

} // namespace engine
