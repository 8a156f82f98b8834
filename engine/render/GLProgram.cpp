/*
 * Turns a pair of shader sources into a linked GL program and feeds its uniforms. The init methods
 * keep the sources and call build(), which compiles both shaders, fixes the attribute slots, links
 * and looks up the standard uniforms; reload() runs the same build from the kept sources. The
 * setters make the program current and compare each value with a byte copy of the last upload, so
 * uniforms set by direct GL calls would leave that copy stale. While no program is built the
 * handle is 0, and the setters and lookups do nothing or return -1.
 */
#include "engine/render/GLProgram.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/CreateWith.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"

#include <cstring>

namespace engine {

namespace {

// For example, "#version 100\nvoid main()..." becomes "#version 100\nprecision mediump
// float;\nvoid main()...". Without a #version line the statement goes in front of everything.
std::string withDefaultPrecision(const std::string& source)
{
    static const char* const kPrecision = "precision mediump float;\n";
    // A #version line must stay first.
    std::size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        std::size_t lineEnd = source.find('\n', start);
        // The version line is the whole text and has no line end, so one is added to keep the
        // statement off that line.
        if (lineEnd == std::string::npos)
            return source + "\n" + kPrecision;
        return source.substr(0, lineEnd + 1) + kPrecision + source.substr(lineEnd + 1);
    }
    return kPrecision + source;
}

std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating null, so 1 means an empty message.
    if (length <= 1)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    // Drops the terminating null that GL wrote into the buffer, and any unused space after it.
    text.resize(std::strlen(text.c_str()));
    return text;
}

} // namespace

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource)
{
    return createAutoreleasedWith<GLProgram>([&](GLProgram* p) { return p->initWithSources(vertexSource, fragmentSource); });
}

GLProgram* GLProgram::createWithFiles(const std::string& vertexFile, const std::string& fragmentFile)
{
    return createAutoreleasedWith<GLProgram>([&](GLProgram* p) { return p->initWithFiles(vertexFile, fragmentFile); });
}

GLProgram::~GLProgram() { deleteProgram(); }

bool GLProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource)
{
    m_vertexSource = vertexSource;
    m_fragmentSource = fragmentSource;
    // The old handle must go before build(), which overwrites m_program without freeing it. If the
    // build then fails, the object has no program at all.
    deleteProgram();
    return build();
}

// A file that cannot be read returns before initWithSources, so a program built earlier stays in
// place.
bool GLProgram::initWithFiles(const std::string& vertexFile, const std::string& fragmentFile)
{
    std::vector<unsigned char> vertex, fragment;
    if (!FileUtils::getInstance()->getFileData(vertexFile, vertex)) {
        m_errorLog = "cannot read " + vertexFile;
        log("GLProgram: %s", m_errorLog.c_str());
        return false;
    }
    if (!FileUtils::getInstance()->getFileData(fragmentFile, fragment)) {
        m_errorLog = "cannot read " + fragmentFile;
        log("GLProgram: %s", m_errorLog.c_str());
        return false;
    }
    return initWithSources(std::string(vertex.begin(), vertex.end()), std::string(fragment.begin(), fragment.end()));
}

bool GLProgram::reload()
{
    // The handle is not deleted: it named an object of the lost context and
    // may name a live one of the new context.
    m_program = 0;
    return build();
}

void GLProgram::deleteProgram()
{
    // Deletion goes through the state cache, which also handles making programs current, rather
    // than straight to GL.
    if (m_program)
        GLStateCache::getInstance().deleteProgram(m_program);
    m_program = 0;
}

// Returns 0 on failure with m_errorLog filled in. On success the caller owns the shader object and
// must delete it.
GLuint GLProgram::compile(GLenum type, const std::string& source)
{
    GLuint shader = glCreateShader(type);
    if (!shader) {
        m_errorLog = "glCreateShader failed";
        return 0;
    }
    // Vertex shaders already have a default float precision in GLSL ES; fragment shaders have
    // none.
    std::string text = type == GL_FRAGMENT_SHADER ? withDefaultPrecision(source) : source;
    const GLchar* sources[] = {text.c_str()};
    // A null length array means the text is null-terminated. GL copies it, so the local string may
    // die after the call.
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        m_errorLog = infoLog(shader, false);
        log("GLProgram: %s shader failed to compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            m_errorLog.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Expects m_program to be 0 on entry and sets it only after a successful link, so a failure leaves
// it 0.
bool GLProgram::build()
{
    m_errorLog.clear();
    m_locations.clear();
    // A newly linked program has its uniforms at zero and may number them differently. Bytes kept
    // from the old one would make the setters skip uploads that are needed.
    m_uniformCache.clear();
    GLuint vertex = compile(GL_VERTEX_SHADER, m_vertexSource);
    if (!vertex)
        return false;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, m_fragmentSource);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Slot bindings take effect only at the next link, so they must come before glLinkProgram.
    // Binding a name the shader lacks is allowed.
    glBindAttribLocation(program, kVertexAttribPosition, kAttributeNamePosition);
    glBindAttribLocation(program, kVertexAttribColor, kAttributeNameColor);
    glBindAttribLocation(program, kVertexAttribTexCoord, kAttributeNameTexCoord);
    glLinkProgram(program);
    // The program keeps what it needs; the shader objects can go.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        m_errorLog = infoLog(program, true);
        log("GLProgram: link failed: %s", m_errorLog.c_str());
        glDeleteProgram(program);
        return false;
    }
    m_program = program;
    // GL gives -1 also for an attribute that is declared but not used, so that counts as absent.
    m_hasColorAttribute = glGetAttribLocation(program, kAttributeNameColor) >= 0;
    m_hasTexCoordAttribute = glGetAttribLocation(program, kAttributeNameTexCoord) >= 0;
    // Needs m_program set already, since getUniformLocation returns -1 without it.
    updateUniforms();
    return true;
}

// Setting the sampler at the end makes this program current, so building a textured program
// changes the GL state.
void GLProgram::updateUniforms()
{
    m_uniformPMatrix = getUniformLocation(kUniformNamePMatrix);
    m_uniformMVMatrix = getUniformLocation(kUniformNameMVMatrix);
    m_uniformMVPMatrix = getUniformLocation(kUniformNameMVPMatrix);
    m_uniformTexture = getUniformLocation(kUniformNameTexture);
    m_uniformColor = getUniformLocation(kUniformNameColor);
    m_uniformAlphaValue = getUniformLocation(kUniformNameAlphaValue);
    // Samplers read unit 0 unless told otherwise.
    if (m_uniformTexture >= 0)
        setUniform1i(m_uniformTexture, 0);
}

unsigned GLProgram::getVertexAttribFlags() const
{
    // Position is included without a check; the other two depend on what the linker kept.
    unsigned flags = GLStateCache::kVertexAttribFlagPosition;
    if (m_hasColorAttribute)
        flags |= GLStateCache::kVertexAttribFlagColor;
    if (m_hasTexCoordAttribute)
        flags |= GLStateCache::kVertexAttribFlagTexCoord;
    return flags;
}

void GLProgram::use()
{
    if (m_program)
        GLStateCache::getInstance().useProgram(m_program);
}

void GLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(MatrixStack::getInstance().top(MatrixStack::Mode::ModelView));
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    // The projection comes from the stack even when the caller gives its own model-view.
    const Mat4& projection = MatrixStack::getInstance().top(MatrixStack::Mode::Projection);
    setUniformMatrix4fv(m_uniformPMatrix, projection.m, 1);
    setUniformMatrix4fv(m_uniformMVMatrix, modelView.m, 1);
    // The setters ignore -1 by themselves; this check saves the matrix product for programs that
    // do not use it. In the product the model-view acts on the vertex first, then the projection.
    if (m_uniformMVPMatrix >= 0) {
        Mat4 mvp = projection * modelView;
        setUniformMatrix4fv(m_uniformMVPMatrix, mvp.m, 1);
    }
}

GLint GLProgram::getUniformLocation(const std::string& name)
{
    if (!m_program)
        return -1;
    auto found = m_locations.find(name);
    if (found != m_locations.end())
        return found->second;
    GLint location = glGetUniformLocation(m_program, name.c_str());
    // A result of -1 is remembered too, so asking for a missing uniform queries GL once per build.
    // The early return above stores nothing, so a name asked for before the build is looked up
    // properly later.
    m_locations.emplace(name, location);
    return location;
}

GLint GLProgram::getAttribLocation(const std::string& name) const
{
    // Not cached: each call asks GL.
    return m_program ? glGetAttribLocation(m_program, name.c_str()) : -1;
}

// The new bytes are stored before the upload, so a caller that gets true must make the GL call, or
// later equal values would be skipped.
bool GLProgram::updateCache(GLint location, const void* data, std::size_t size)
{
    auto& cached = m_uniformCache[location];
    // A first use finds an empty entry, whose size never matches, so even a zero value is uploaded
    // once. A different element count also changes the size and forces an upload.
    if (cached.size() == size && std::memcmp(cached.data(), data, size) == 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    cached.assign(bytes, bytes + size);
    return true;
}

void GLProgram::setUniform1i(GLint location, GLint value)
{
    if (location < 0 || !m_program)
        return;
    // glUniform calls act on the current program, so this must come before the upload.
    use();
    if (updateCache(location, &value, sizeof value))
        glUniform1i(location, value);
}

// Passes through the array setter, so a single float and an array of one share the same 4-byte
// cache entry.
void GLProgram::setUniform1f(GLint location, GLfloat value) { setUniform1fv(location, &value, 1); }

void GLProgram::setUniform2f(GLint location, GLfloat x, GLfloat y)
{
    const GLfloat values[] = {x, y};
    setUniform2fv(location, values, 1);
}

// Has no array form to pass on to, so it repeats the checks and caches 12 bytes itself.
void GLProgram::setUniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z)
{
    if (location < 0 || !m_program)
        return;
    use();
    const GLfloat values[] = {x, y, z};
    if (updateCache(location, values, sizeof values))
        glUniform3fv(location, 1, values);
}

void GLProgram::setUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    const GLfloat values[] = {x, y, z, w};
    setUniform4fv(location, values, 1);
}

// The count is in elements, not bytes, and values must hold at least that many floats. The same
// goes for the setters below, with 2, 4 or 16 floats per element.
void GLProgram::setUniform1fv(GLint location, const GLfloat* values, GLsizei count)
{
    if (location < 0 || !m_program || count <= 0)
        return;
    use();
    if (updateCache(location, values, sizeof(GLfloat) * static_cast<std::size_t>(count)))
        glUniform1fv(location, count, values);
}

void GLProgram::setUniform2fv(GLint location, const GLfloat* values, GLsizei count)
{
    if (location < 0 || !m_program || count <= 0)
        return;
    use();
    if (updateCache(location, values, sizeof(GLfloat) * 2 * static_cast<std::size_t>(count)))
        glUniform2fv(location, count, values);
}

void GLProgram::setUniform4fv(GLint location, const GLfloat* values, GLsizei count)
{
    if (location < 0 || !m_program || count <= 0)
        return;
    use();
    if (updateCache(location, values, sizeof(GLfloat) * 4 * static_cast<std::size_t>(count)))
        glUniform4fv(location, count, values);
}

void GLProgram::setUniformMatrix4fv(GLint location, const GLfloat* values, GLsizei count)
{
    if (location < 0 || !m_program || count <= 0)
        return;
    use();
    // One matrix is 16 floats, so 64 bytes are compared. GLES2 accepts only GL_FALSE for
    // transpose, so the values must be in column order.
    if (updateCache(location, values, sizeof(GLfloat) * 16 * static_cast<std::size_t>(count)))
        glUniformMatrix4fv(location, count, GL_FALSE, values);
}

} // namespace engine
