/*
 * Draws textured quads either at once or held back for a later flush. drawQuads takes the current
 * matrix, asks mayHold whether the draw can wait, lets the culling functions trim and sort the
 * quads into runs of one fate, and passes each run to hold or issue. Held draws keep their own
 * matrix, scissor and a depth that falls with their order, so that flush can draw opaque ones
 * first and still get the picture of the original order. A draw that cannot be held flushes the
 * waiting ones first. beginFrame must see a cleared depth buffer, and endFrame stops the holding.
 */
#include "engine/render/QuadRenderer.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/QuadCulling.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VertexStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {

QuadRenderer& QuadRenderer::getInstance()
{
    static QuadRenderer instance;
    return instance;
}

namespace {

// Depths step down from the far plane by this much a held draw: a 24-bit
// depth buffer keeps 2^20 steps apart.
constexpr float kDepthStep = 2.0f / (1 << 20);
constexpr unsigned kMaxDepthIndex = (1 << 20) - 2;

// Asks GL itself, since other code, RenderTexture among it, binds framebuffers directly.
int boundFramebuffer()
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
}

struct ClipPoint {
    float x, y, z, w;
};

// The matrix is stored column by column, so m[12] to m[15] are the translation column and each
// output row takes every fourth entry.
ClipPoint toClip(const Mat4& mvp, const Vec3& vertex)
{
    const float* m = mvp.m;
    const float x = vertex.x, y = vertex.y, z = vertex.z;
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

void applyScissor(bool enabled, const int* box)
{
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

} // namespace

void QuadRenderer::beginFrame()
{
    // Anything still held belongs to the framebuffer and viewport recorded before, so it has to go
    // out before those are replaced.
    flush();
    m_inFrame = true;
    m_windowFramebuffer = boundFramebuffer();
    glGetIntegerv(GL_VIEWPORT, m_windowViewport);
    // Depths start again at the far end, which works only on a cleared depth buffer. Within a
    // frame the index runs on across flushes, so later draws stay nearer than depths already
    // written.
    m_depthIndex = 0;
}

void QuadRenderer::endFrame()
{
    // Flushed while the recorded window state still applies; from then on mayHold refuses and
    // quads are drawn at once.
    flush();
    m_inFrame = false;
}

bool QuadRenderer::mayHold(const GLProgram& program, const V3F_C4B_T2F_Quad* quads, std::size_t count,
                           const Mat4& mvp) const
{
    // Only the window's own frame, only programs whose one uniform is the
    // matrix, and only while nothing else holds the stencil.
    if (!m_inFrame || m_stencilDepth > 0 || m_depthIndex >= kMaxDepthIndex
        || program.getFragment() == GLProgram::Fragment::Custom || program.getMVPMatrixLocation() < 0
        || boundFramebuffer() != m_windowFramebuffer)
        return false;
    GLboolean stencil = glIsEnabled(GL_STENCIL_TEST);
    if (stencil)
        return false;
    // A held draw replaces the depth of its vertices; a vertex beyond the
    // near or far plane would then no longer be clipped.
    for (std::size_t i = 0; i < count; ++i)
        for (const V3F_C4B_T2F* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br}) {
            const ClipPoint p = toClip(mvp, v->vertices);
            // Written as a negated test so that a NaN coordinate is refused too. A w above 0 also
            // lets hold divide by it.
            if (!(p.w > 0 && p.z > -p.w && p.z < p.w))
                return false;
        }
    return true;
}

void QuadRenderer::hold(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
                        BlendFunc blend, bool opaque, const Mat4& mvp)
{
    Held held;
    held.program = program;
    held.texture = texture;
    held.blend = blend;
    held.opaque = opaque;
    held.mvp = mvp;
    held.left = held.bottom = 1e30f;
    held.right = held.top = -1e30f;
    for (std::size_t i = 0; i < count; ++i)
        for (const V3F_C4B_T2F* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br}) {
            // The quads may be pieces cut from those mayHold checked. They lie within the
            // originals, so w is still above 0.
            const ClipPoint p = toClip(mvp, v->vertices);
            const float nx = p.x / p.w, ny = p.y / p.w;
            held.left = std::min(held.left, nx);
            held.right = std::max(held.right, nx);
            held.bottom = std::min(held.bottom, ny);
            held.top = std::max(held.top, ny);
        }
    // Clip depth = depth * w: after the divide every vertex lies at depth.
    float depth = 1.0f - static_cast<float>(++m_depthIndex) * kDepthStep;
    // Entry 2 of each column makes clip z and entry 3 makes clip w, so this sets the z row to
    // depth times the w row. The first draw of a frame gets depth 1 - 2^-19, the second 1 - 2^-18:
    // each one is nearer than the last.
    for (int column = 0; column < 4; ++column)
        held.mvp.m[column * 4 + 2] = depth * held.mvp.m[column * 4 + 3];
    // The scissor in force now is recorded, because it may have changed by the time of the flush.
    held.scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, held.scissorBox);
    ++m_counts.held;
    // An index rather than a pointer, as m_heldQuads may move its storage when it grows.
    held.first = m_heldQuads.size();
    held.count = count;
    m_heldQuads.insert(m_heldQuads.end(), quads, quads + count);
    m_held.push_back(std::move(held));
}

void QuadRenderer::flush()
{
    // A nested call returns at once, so the lists are not drawn twice or changed while they are
    // being walked.
    if (m_held.empty() || m_flushing)
        return;
    m_flushing = true;
    // Held quads belong to the window's frame, whatever is bound now.
    GLint framebuffer = boundFramebuffer(), viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // This happens when a render texture was begun with quads still waiting: the first quad drawn
    // into it cannot be held and flushes them from there. The viewport has to change as well,
    // since it maps the held positions to window pixels.
    const bool away = framebuffer != m_windowFramebuffer;
    if (away) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_windowFramebuffer));
        glViewport(m_windowViewport[0], m_windowViewport[1], m_windowViewport[2], m_windowViewport[3]);
    }
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissorBox[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    // Depth is tested only under a later opaque draw, and an opaque draw
    // writes it only over an earlier one: elsewhere it costs for nothing.
    const std::size_t n = m_held.size();
    m_hidden.assign(n, 0);
    m_hides.assign(n, 0);
    // Take a blended draw A, an opaque B over it and an opaque C elsewhere: A is marked hidden, B
    // is marked as hiding, and C gets neither mark and is drawn without depth. The work grows with
    // the square of the number of held draws, not of quads.
    for (std::size_t j = 0; j < n; ++j)
        if (m_held[j].opaque)
            for (std::size_t i = 0; i < j; ++i)
                if (overlap(m_held[i], m_held[j]))
                    m_hidden[i] = m_hides[j] = 1;
    auto depthState = [](bool test, bool write) {
        if (!test && !write) {
            glDisable(GL_DEPTH_TEST);
            return;
        }
        glEnable(GL_DEPTH_TEST);
        // Without the test GL writes no depth: "always" passes and writes.
        glDepthFunc(test ? GL_LESS : GL_ALWAYS);
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    };
    // Last to first, so the nearest opaque draw lays down its depth before those beneath it are
    // tested and their covered pixels are rejected unshaded.
    for (std::size_t i = n; i-- > 0;)
        if (m_held[i].opaque) {
            depthState(m_hidden[i], m_hides[i]);
            drawHeld(i);
        }
    // Blending depends on order, so these go first to last. They write no depth; the test alone
    // removes the pixels that a later opaque draw covers.
    for (std::size_t i = 0; i < n; ++i)
        if (!m_held[i].opaque) {
            depthState(m_hidden[i], false);
            drawHeld(i);
        }
    // glClear obeys the depth mask, so leaving it off would make a later depth clear do nothing.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    applyScissor(scissor == GL_TRUE, scissorBox);
    if (away) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    m_held.clear();
    m_heldQuads.clear();
    m_flushing = false;
}

// Compares one box around all the quads of each draw, so it may report an overlap where no pixel
// is shared; that costs a depth test but changes no pixel. Boxes that just touch do not overlap.
bool QuadRenderer::overlap(const Held& a, const Held& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

void QuadRenderer::drawHeld(std::size_t index)
{
    const Held& held = m_held[index];
    applyScissor(held.scissor, held.scissorBox);
    GLProgram* program = held.program.get();
    program->use();
    // glUniform calls act on the program in use, hence use() first. The false passed to issue
    // keeps the current stack matrices from replacing the held one.
    program->setUniformMatrix4fv(program->getMVPMatrixLocation(), held.mvp.m, 1);
    issue(&m_heldQuads[held.first], held.count, program, held.texture.get(), held.blend, false);
}

bool QuadRenderer::mayCull(const GLProgram& program, const Texture2D* texture, BlendFunc blend) const
{
    if (m_stencilDepth > 0 || !texture || !texture->getCoverage().isKnown())
        return false;
    // A repeating texture reads across its edges.
    const Texture2D::TexParams& params = texture->getTexParameters();
    if (params.wrapS != Texture2D::Wrap::ClampToEdge || params.wrapT != Texture2D::Wrap::ClampToEdge)
        return false;
    // Under these an empty texel (a fragment of alpha 0) leaves the pixel as
    // it was, and an opaque one replaces it.
    if (blend.dst != GL_ONE_MINUS_SRC_ALPHA)
        return false;
    // GL_SRC_ALPHA scales the source by its alpha, so a fragment of alpha 0 adds nothing whatever
    // its colour. GL_ONE adds the colour as it stands and is accepted for the first program alone.
    switch (program.getFragment()) {
    case GLProgram::Fragment::TextureTimesColor: return blend.src == GL_ONE || blend.src == GL_SRC_ALPHA;
    case GLProgram::Fragment::ColorWithTextureAlpha: return blend.src == GL_SRC_ALPHA;
    case GLProgram::Fragment::Custom: return false;
    }
    return false;
}

void QuadRenderer::drawQuads(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program,
                             Texture2D* texture, BlendFunc blend)
{
    if (!quads || count == 0 || !program || !program->getProgram())
        return;
    const Mat4 mvp = MatrixStack::getInstance().getMVP();
    // Checked once with the whole quads, before any cutting, so all runs of this call are either
    // held or drawn at once.
    const bool holding = mayHold(*program, quads, count, mvp);
    if (!holding)
        flush();
    auto draw = [&](const V3F_C4B_T2F_Quad* run, std::size_t n, bool opaque) {
        BlendFunc runBlend = opaque ? BlendFunc::DISABLE : blend;
        if (holding)
            hold(run, n, program, texture, runBlend, opaque, mvp);
        else
            issue(run, n, program, texture, runBlend);
    };
    if (!mayCull(*program, texture, blend)) {
        draw(quads, count, false);
        return;
    }
    m_planned.clear();
    m_fates.clear();
    const TextureCoverage& coverage = texture->getCoverage();
    const auto wide = static_cast<float>(texture->getPixelsWide());
    const auto high = static_cast<float>(texture->getPixelsHigh());
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, as planQuad may move its corners and the caller's quads are const.
        V3F_C4B_T2F_Quad quad = quads[i];
        QuadFate fate = planQuad(quad, coverage, wide, high);
        m_counts.skipped += fate == QuadFate::Skip;
        m_counts.cut += fate != QuadFate::Skip && std::memcmp(&quad, &quads[i], sizeof(quad)) != 0;
        QuadPiece pieces[3];
        // Works on the quad as planQuad left it, so an empty margin is already gone before a band
        // of opaque rows is sought.
        std::size_t n = fate == QuadFate::Blend ? splitOpaqueRows(quad, coverage, wide, high, pieces) : 0;
        m_counts.split += n > 0;
        if (n == 0) {
            pieces[0] = {quad, fate};
            n = 1;
        }
        for (std::size_t k = 0; k < n; ++k) {
            m_planned.push_back(pieces[k].quad);
            m_fates.push_back(pieces[k].fate);
            m_counts.opaque += pieces[k].fate == QuadFate::Opaque;
        }
    }
    // Runs of quads drawn alike, in their order.
    for (std::size_t first = 0, total = m_planned.size(); first < total;) {
        std::size_t end = first + 1;
        // Fates Blend, Blend, Opaque, Skip, Blend give a draw of two quads, one of one, nothing
        // for the skipped quad, and one of one.
        while (end < total && m_fates[end] == m_fates[first])
            ++end;
        if (m_fates[first] != QuadFate::Skip)
            draw(&m_planned[first], end - first, m_fates[first] == QuadFate::Opaque);
        first = end;
    }
}

void QuadRenderer::issue(const V3F_C4B_T2F_Quad* quads, std::size_t count, GLProgram* program, Texture2D* texture,
                         BlendFunc blend, bool matricesFromStack)
{
    GLStateCache& state = GLStateCache::getInstance();
    program->use();
    if (matricesFromStack)
        program->setUniformsForBuiltins();
    state.setBlendFunc(blend);
    state.bindTexture2D(texture ? texture->getName() : 0);
    state.enableVertexAttribs(program->getVertexAttribFlags());
    VertexStream& stream = VertexStream::getInstance();
    stream.bindQuadIndices();

    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    // A count of kMaxQuadsPerDraw + 1 makes two uploads and two draws, the second with a single
    // quad.
    for (std::size_t first = 0; first < count; first += VertexStream::kMaxQuadsPerDraw) {
        std::size_t n = std::min(VertexStream::kMaxQuadsPerDraw, count - first);
        stream.upload(quads + first, n * sizeof(V3F_C4B_T2F_Quad));
        // The pointers are byte offsets into the bound array buffer, which GL records at this
        // call, so they are set again after each upload.
        glVertexAttribPointer(GLProgram::kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
        if (program->hasColorAttribute())
            glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
        if (program->hasTexCoordAttribute())
            glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
        // Six indices a quad make its two triangles. The null pointer is offset 0 in the bound
        // index buffer, so each chunk uses the indices from the start.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    // Client-array drawing elsewhere expects no buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// y points up and v points down: makeQuad(10, 20, 100, 50, color) puts tl at (10, 70) with (0, 0)
// and br at (110, 20) with (1, 1).
V3F_C4B_T2F_Quad QuadRenderer::makeQuad(float x, float y, float width, float height, Color4B color)
{
    V3F_C4B_T2F_Quad quad;
    quad.tl = {{x, y + height, 0}, color, {0, 0}};
    quad.bl = {{x, y, 0}, color, {0, 1}};
    quad.tr = {{x + width, y + height, 0}, color, {1, 0}};
    quad.br = {{x + width, y, 0}, color, {1, 1}};
    return quad;
}

} // namespace engine
