/*
 * Turns pixel data into GL textures and draws them as simple quads. Images pass through
 * initWithImage(), which converts them to the wanted format and calls initWithData(); that checks
 * the size, resets the object's state and calls upload(), where the GL texture is made.
 * reloadWithImage() goes straight to upload(), keeping size, format and parameters. upload() also
 * records which texels are opaque, empty or mixed. Binding and deleting go through GLStateCache,
 * and a zero m_name means there is no GL texture to draw or delete.
 */
#include "engine/render/Texture2D.h"

#include "engine/platform/Log.h"
#include "engine/render/CreateWith.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/VertexStream.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// applyTexParameters() casts these enums straight to GL values, so the numbers must agree.
static_assert(static_cast<GLenum>(Texture2D::Filter::Nearest) == GL_NEAREST);
static_assert(static_cast<GLenum>(Texture2D::Filter::Linear) == GL_LINEAR);
static_assert(static_cast<GLenum>(Texture2D::Wrap::Repeat) == GL_REPEAT);
static_assert(static_cast<GLenum>(Texture2D::Wrap::ClampToEdge) == GL_CLAMP_TO_EDGE);
static_assert(static_cast<GLenum>(Texture2D::Wrap::MirroredRepeat) == GL_MIRRORED_REPEAT);

struct GLFormat {
    GLenum format;
    GLenum type;
};

// GLES2 wants the internal format to equal the pixel format, so upload() passes the one value for
// both. The sizes must match getBitsPerPixel() and the layout written by convertPixels().
GLFormat glFormatOf(Texture2D::PixelFormat format)
{
    using PF = Texture2D::PixelFormat;
    switch (format) {
    case PF::RGBA8888: return {GL_RGBA, GL_UNSIGNED_BYTE};
    case PF::RGB888: return {GL_RGB, GL_UNSIGNED_BYTE};
    case PF::RGB565: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PF::RGBA4444: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PF::A8: return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case PF::I8: return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case PF::AI88: return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

// The weights add up to 1000 and the 500 rounds to nearest: white gives 255500 / 1000 = 255, pure
// red 76745 / 1000 = 76.
unsigned char luminance(const unsigned char* p) { return static_cast<unsigned char>((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000); }

// RGBA8888 pixels into the texture format, rows kept as they are.
std::vector<unsigned char> convertPixels(const unsigned char* rgba, std::size_t pixelCount, Texture2D::PixelFormat format)
{
    using PF = Texture2D::PixelFormat;
    std::vector<unsigned char> out(pixelCount * Texture2D::getBitsPerPixel(format) / 8);
    auto put16 = [&out](std::size_t i, std::uint16_t value) {
        // GL reads 16-bit pixels in the host's byte order.
        std::memcpy(&out[i * 2], &value, 2);
    };
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* p = rgba + i * 4;
        switch (format) {
        case PF::RGBA8888: std::memcpy(&out[i * 4], p, 4); break;
        case PF::RGB888: std::memcpy(&out[i * 3], p, 3); break;
        // Keeps the top 5, 6 and 5 bits. For example (255, 128, 0) becomes 31 << 11 | 32 << 5 | 0
        // = 0xFC00.
        case PF::RGB565: put16(i, static_cast<std::uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3))); break;
        case PF::RGBA4444:
            // Alpha lands in the lowest four bits, where coverageOf() looks for it: (255, 128, 0,
            // 255) becomes 0xF80F.
            put16(i, static_cast<std::uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4)));
            break;
        case PF::A8: out[i] = p[3]; break;
        case PF::I8: out[i] = luminance(p); break;
        case PF::AI88:
            out[i * 2] = luminance(p);
            out[i * 2 + 1] = p[3];
            break;
        }
    }
    return out;
}

// Sorts every texel into opaque, empty or mixed, reading the data in the format it is uploaded in.
// Null data, as for a texture allocated without pixels, gives a default coverage because there is
// nothing to inspect.
TextureCoverage coverageOf(const void* data, Texture2D::PixelFormat format, int wide, int high)
{
    using PF = Texture2D::PixelFormat;
    using C = TextureCoverage;
    if (!data)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto w = static_cast<std::size_t>(wide);
    // Rows are assumed to be tightly packed: with w = 4, texel (1, 2) at 4 bytes each starts at
    // byte (2 * 4 + 1) * 4 = 36.
    auto at = [&](int x, int y, std::size_t bytesPerTexel) {
        return bytes + (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * bytesPerTexel;
    };
    switch (format) {
    case PF::RGBA8888:
        return C::build(wide, high, [&](int x, int y) -> std::uint8_t {
            const unsigned char* p = at(x, y, 4);
            // Zero alpha alone is not empty. Under premultiplied blending a texel such as (10, 0,
            // 0, 0) still adds its colour to the target, so it counts as mixed.
            return p[3] == 255 ? C::kOpaque : (p[0] | p[1] | p[2] | p[3]) == 0 ? C::kEmpty : C::kMixed;
        });
    case PF::RGBA4444:
        return C::build(wide, high, [&](int x, int y) -> std::uint8_t {
            std::uint16_t v = 0;
            // Copied out because the byte pointer need not be aligned for a 16-bit read.
            std::memcpy(&v, at(x, y, 2), 2);
            return (v & 0xf) == 0xf ? C::kOpaque : v == 0 ? C::kEmpty : C::kMixed;
        });
    case PF::A8:
        return C::build(wide, high, [&](int x, int y) -> std::uint8_t {
            unsigned char a = *at(x, y, 1);
            return a == 255 ? C::kOpaque : a == 0 ? C::kEmpty : C::kMixed;
        });
    case PF::AI88:
        return C::build(wide, high, [&](int x, int y) -> std::uint8_t {
            const unsigned char* p = at(x, y, 2);
            return p[1] == 255 ? C::kOpaque : (p[0] | p[1]) == 0 ? C::kEmpty : C::kMixed;
        });
    // These formats carry no alpha, so the texels count as opaque without being read.
    case PF::RGB888:
    case PF::RGB565:
    case PF::I8: return C::build(wide, high, [](int, int) -> std::uint8_t { return C::kOpaque; });
    }
    return {};
}

// Pixels per point; 1 when there is no current view, so that textures can be sized without one.
float contentScaleFactor()
{
    GLView* view = GLView::getCurrent();
    return view ? view->getContentScaleFactor() : 1.0f;
}

bool isRepeat(Texture2D::Wrap wrap) { return wrap == Texture2D::Wrap::Repeat || wrap == Texture2D::Wrap::MirroredRepeat; }

bool isPlainFilter(Texture2D::Filter filter)
{
    return filter == Texture2D::Filter::Nearest || filter == Texture2D::Filter::Linear;
}

} // namespace

Texture2D* Texture2D::createWithImage(Image* image, PixelFormat format)
{
    return createAutoreleasedWith<Texture2D>([&](Texture2D* t) { return t->initWithImage(image, format); });
}

Texture2D* Texture2D::createWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh,
                                     Size contentSize)
{
    return createAutoreleasedWith<Texture2D>(
        [&](Texture2D* t) { return t->initWithData(data, format, pixelsWide, pixelsHigh, contentSize); });
}

// The state cache draws quads held back before it deletes, so none of them is left pointing at a
// dead texture.
Texture2D::~Texture2D()
{
    if (m_name)
        GLStateCache::getInstance().deleteTexture(m_name);
}

unsigned Texture2D::getBitsPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGBA8888: return 32;
    case PixelFormat::RGB888: return 24;
    case PixelFormat::RGB565:
    case PixelFormat::RGBA4444:
    case PixelFormat::AI88: return 16;
    case PixelFormat::A8:
    case PixelFormat::I8: return 8;
    }
    return 32;
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        log("Texture2D: no image");
        return false;
    }
    float scale = contentScaleFactor();
    // The content size is in points: an image 200 pixels wide at scale 2 is 100 points wide.
    Size contentSize(static_cast<float>(image->getWidth()) / scale, static_cast<float>(image->getHeight()) / scale);
    std::size_t pixelCount = static_cast<std::size_t>(image->getWidth()) * static_cast<std::size_t>(image->getHeight());
    // Declared outside the branch because pixels may point into it until initWithData() returns.
    // RGBA8888 images are uploaded from their own memory without this copy.
    std::vector<unsigned char> converted;
    const void* pixels = image->getData();
    if (format != PixelFormat::RGBA8888) {
        converted = convertPixels(image->getData(), pixelCount, format);
        pixels = converted.data();
    }
    if (!initWithData(pixels, format, image->getWidth(), image->getHeight(), contentSize))
        return false;
    // Has to come after initWithData(), which sets the flag to false.
    m_premultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

// Data may be null, which allocates storage with undefined contents. The bytes must otherwise be
// tightly packed in the given format. Calling this on a texture already in use replaces it and
// puts the parameters back to their defaults.
bool Texture2D::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh, Size contentSize)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Checked before anything is changed, so a refused size leaves an existing texture as it was.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > maxSize || pixelsHigh > maxSize) {
        log("Texture2D: cannot make a %dx%d texture (at most %d a side)", pixelsWide, pixelsHigh, maxSize);
        return false;
    }
    if (m_name) {
        GLStateCache::getInstance().deleteTexture(m_name);
        m_name = 0;
    }
    m_format = format;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_contentSize = contentSize;
    m_params = TexParams();
    m_premultipliedAlpha = false;
    return upload(data);
}

// Fills the same object again after its GL context was recreated. The image must have the same
// pixel size and the same premultiplied state as before, because the content size and
// m_premultipliedAlpha are kept.
bool Texture2D::reloadWithImage(Image* image)
{
    if (!image || image->getWidth() != m_pixelsWide || image->getHeight() != m_pixelsHigh) {
        log("Texture2D: reload image does not match the texture");
        return false;
    }
    // Dropped without deleting: the name belonged to the old context, and in the new one the same
    // number may belong to another texture.
    m_name = 0;
    std::size_t pixelCount = static_cast<std::size_t>(m_pixelsWide) * static_cast<std::size_t>(m_pixelsHigh);
    if (m_format == PixelFormat::RGBA8888)
        return upload(image->getData());
    std::vector<unsigned char> converted = convertPixels(image->getData(), pixelCount, m_format);
    return upload(converted.data());
}

// Makes a new GL texture from m_format, the pixel size and m_params. It overwrites m_name, so
// callers delete or drop the old name first.
bool Texture2D::upload(const void* data)
{
    // Drain older errors so that the check below sees only this upload's.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &m_name);
    // Binding (like deleting) draws the quads held back first, so none of
    // them samples what this upload changes.
    GLStateCache::getInstance().bindTexture2D(m_name);
    // Rows are packed tightly; tell GL the largest alignment they keep.
    std::size_t rowBytes = static_cast<std::size_t>(m_pixelsWide) * getBitsPerPixel(m_format) / 8;
    // A 5-pixel RGB888 row has 15 bytes and needs alignment 1; with GL's default of 4 it would be
    // read as 16 bytes and the picture would shear. A 5-pixel RGB565 row has 10 bytes and gets 2.
    GLint alignment = rowBytes % 8 == 0 ? 8 : rowBytes % 4 == 0 ? 4 : rowBytes % 2 == 0 ? 2 : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // Needed for a new name because GL's default minifying filter expects mipmaps, and without
    // them the texture would be incomplete.
    applyTexParameters();
    GLFormat gl = glFormatOf(m_format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.format), m_pixelsWide, m_pixelsHigh, 0, gl.format, gl.type,
                 data);
    GLenum error = glGetError();
    // A failed upload leaves no name and no coverage, so drawInRect() skips the texture.
    if (error != GL_NO_ERROR) {
        log("Texture2D: upload of %dx%d failed (0x%x)", m_pixelsWide, m_pixelsHigh, error);
        GLStateCache::getInstance().deleteTexture(m_name);
        m_name = 0;
        m_coverage = TextureCoverage();
        return false;
    }
    m_coverage = coverageOf(data, m_format, m_pixelsWide, m_pixelsHigh);
    return true;
}

// Acts on whichever texture is bound, so the caller binds this one first.
void Texture2D::applyTexParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_params.wrapT));
}

bool Texture2D::setTexParameters(const TexParams& params)
{
    // A mipmap filter would leave the texture incomplete, as just level 0 is uploaded. Refused
    // parameters leave m_params unchanged.
    if (!isPlainFilter(params.minFilter) || !isPlainFilter(params.magFilter)) {
        log("Texture2D: only nearest and linear filters (no mipmaps are built)");
        return false;
    }
    if ((isRepeat(params.wrapS) && !isPowerOfTwo(m_pixelsWide))
        || (isRepeat(params.wrapT) && !isPowerOfTwo(m_pixelsHigh))) {
        log("Texture2D: a repeating wrap needs power-of-two sides, not %dx%d", m_pixelsWide, m_pixelsHigh);
        return false;
    }
    // Remembered as well as applied, so that reloadWithImage() can give them to the new GL
    // texture.
    m_params = params;
    if (m_name) {
        GLStateCache::getInstance().bindTexture2D(m_name);
        applyTexParameters();
    }
    return true;
}

void Texture2D::setAntiAliasTexParameters()
{
    // Starts from the current parameters so that the wrap modes survive the change of filter.
    TexParams params = m_params;
    params.minFilter = params.magFilter = Filter::Linear;
    setTexParameters(params);
}

void Texture2D::setAliasTexParameters()
{
    TexParams params = m_params;
    params.minFilter = params.magFilter = Filter::Nearest;
    setTexParameters(params);
}

// The point is the corner with the smallest x and y, and the size is the content size in points.
void Texture2D::drawAtPoint(Point point) { drawInRect(Rect(point, m_contentSize)); }

void Texture2D::drawInRect(const Rect& rect)
{
    GLProgram* program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTexture);
    if (!program || !m_name)
        return;
    // Positions, then texture coordinates; texture row 0 is the picture's top.
    const GLfloat vertices[] = {
        rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMinY(),
        rect.getMinX(), rect.getMaxY(), rect.getMaxX(), rect.getMaxY(),
        0, 1, 1, 1, 0, 0, 1, 0,
    };
    GLStateCache& state = GLStateCache::getInstance();
    // The program must be in use before its uniforms are set, since GL writes uniforms to the
    // current program.
    program->use();
    program->setUniformsForBuiltins();
    // Premultiplied colours already contain their alpha; multiplying by it again would darken soft
    // edges.
    state.setBlendFunc(m_premultipliedAlpha ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED);
    state.bindTexture2D(m_name);
    state.enableVertexAttribs(GLStateCache::kVertexAttribFlagPosition | GLStateCache::kVertexAttribFlagTexCoord);
    VertexStream::getInstance().upload(vertices, sizeof(vertices));
    // The null pointer is an offset into the bound vertex buffer, so the upload has to come first.
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Texture coordinates start after four positions of two floats, that is 8 * 4 = 32 bytes in.
    glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(8 * sizeof(GLfloat)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Unbound so that later attribute pointers into client memory are not taken as offsets into
    // this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace engine
