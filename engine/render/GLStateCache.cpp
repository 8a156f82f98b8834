/*
 * Passes program, blend, texture and vertex-array changes on to GL only when they differ from what
 * the members remember. The setters first flush the held quads, even for a repeated setting, then
 * compare, then update the memory along with the GL call. Deleting an object also drops it from
 * the memory, and invalidate() marks everything unknown, so the next call of each kind gets
 * through.
 */
#include "engine/render/GLStateCache.h"

#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/QuadRenderer.h"

namespace engine {

GLStateCache& GLStateCache::getInstance()
{
    static GLStateCache instance;
    return instance;
}

void GLStateCache::invalidate()
{
    m_program = kUnknown;
    m_blendSource = m_blendDestination = kUnknown;
    m_blendEnabled = -1;
    m_activeUnit = kUnknown;
    m_textures.fill(kUnknown);
    m_attribFlags = 0;
    m_attribFlagsKnown = false;
}

void GLStateCache::useProgram(GLuint program)
{
    // Held quads are drawn in the state they were given.
    QuadRenderer::getInstance().flush();
    if (program == m_program)
        return;
    m_program = program;
    glUseProgram(program);
}

void GLStateCache::deleteProgram(GLuint program)
{
    QuadRenderer::getInstance().flush();
    // GL reuses names: a program created later may get this number, and a stale match would make
    // useProgram skip its glUseProgram.
    if (program == m_program)
        m_program = kUnknown;
    glDeleteProgram(program);
}

void GLStateCache::setBlendFunc(GLenum source, GLenum destination)
{
    QuadRenderer::getInstance().flush();
    bool off = source == GL_ONE && destination == GL_ZERO;
    // Only the enable bit changes here. GL keeps its blend factors while blending is off, so the
    // remembered pair stays valid and switching back to it costs just glEnable.
    if (off) {
        if (m_blendEnabled != 0) {
            glDisable(GL_BLEND);
            m_blendEnabled = 0;
        }
        return;
    }
    if (m_blendEnabled != 1) {
        glEnable(GL_BLEND);
        m_blendEnabled = 1;
    }
    if (source != m_blendSource || destination != m_blendDestination) {
        glBlendFunc(source, destination);
        m_blendSource = source;
        m_blendDestination = destination;
    }
}

void GLStateCache::bindTexture2DN(unsigned unit, GLuint texture)
{
    QuadRenderer::getInstance().flush();
    if (unit >= kMaxTextureUnits)
        return;
    if (m_textures[unit] == texture)
        return;
    m_textures[unit] = texture;
    if (m_activeUnit != GL_TEXTURE0 + unit) {
        m_activeUnit = GL_TEXTURE0 + unit;
        glActiveTexture(m_activeUnit);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::deleteTexture(GLuint texture)
{
    QuadRenderer::getInstance().flush();
    if (texture == 0)
        return;
    // One texture can be bound to several units, so the loop doesn't stop at the first match.
    for (auto& bound : m_textures)
        if (bound == texture)
            bound = kUnknown;
    glDeleteTextures(1, &texture);
}

void GLStateCache::enableVertexAttribs(unsigned flags)
{
    QuadRenderer::getInstance().flush();
    static const struct {
        unsigned flag;
        GLuint slot;
    } slots[] = {
        {kVertexAttribFlagPosition, GLProgram::kVertexAttribPosition},
        {kVertexAttribFlagColor, GLProgram::kVertexAttribColor},
        {kVertexAttribFlagTexCoord, GLProgram::kVertexAttribTexCoord},
    };
    for (const auto& entry : slots) {
        bool wanted = (flags & entry.flag) != 0;
        bool enabled = (m_attribFlags & entry.flag) != 0;
        // Going from flags 7 to flags 5 touches only the colour slot, which is disabled. While the
        // state is unknown, all three slots are set.
        if (m_attribFlagsKnown && wanted == enabled)
            continue;
        if (wanted)
            glEnableVertexAttribArray(entry.slot);
        else
            glDisableVertexAttribArray(entry.slot);
    }
    m_attribFlags = flags;
    m_attribFlagsKnown = true;
}

} // namespace engine
