#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A linked GLES2 program. Every program is linked with the standard attribute
// slots below (a shader may leave any of them out; one without a_color just
// gets no colour array) and, after linking, the standard uniforms are looked
// up by name:
//
//   attribute vec4 a_position;   slot 0
//   attribute vec4 a_color;      slot 1 (unsigned bytes, normalised)
//   attribute vec2 a_texCoord;   slot 2
//   uniform mat4 u_PMatrix;      projection
//   uniform mat4 u_MVMatrix;     model-view
//   uniform mat4 u_MVPMatrix;    projection * model-view
//   uniform sampler2D u_texture; texture unit 0
//   uniform vec4 u_color;        colour of the uniform-colour program
//   uniform float u_alphaValue;  threshold of the alpha-test program
//
// Fragment shaders get "precision mediump float;" in front (after a
// #version line), so shader files need not declare a default precision.
class GLProgram : public Ref {
public:
    static constexpr GLuint kVertexAttribPosition = 0;
    static constexpr GLuint kVertexAttribColor = 1;
    static constexpr GLuint kVertexAttribTexCoord = 2;

    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    static constexpr const char* kUniformNamePMatrix = "u_PMatrix";
    static constexpr const char* kUniformNameMVMatrix = "u_MVMatrix";
    static constexpr const char* kUniformNameMVPMatrix = "u_MVPMatrix";
    static constexpr const char* kUniformNameTexture = "u_texture";
    static constexpr const char* kUniformNameColor = "u_color";
    static constexpr const char* kUniformNameAlphaValue = "u_alphaValue";

    // Null (with the compiler's or linker's message logged) when the sources
    // do not compile or link.
    [[nodiscard]] static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    // Shader files are found through FileUtils.
    [[nodiscard]] static GLProgram* createWithFiles(const std::string& vertexFile, const std::string& fragmentFile);

    GLProgram() = default;
    ~GLProgram() override;
    [[nodiscard]] bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    [[nodiscard]] bool initWithFiles(const std::string& vertexFile, const std::string& fragmentFile);

    // Compiles and links the kept sources again after the context was
    // recreated; the old handle belonged to the lost context and is dropped.
    bool reload();

    GLuint getProgram() const { return m_program; }
    // The compiler's or linker's message of the last failure.
    const std::string& getErrorLog() const { return m_errorLog; }
    bool hasColorAttribute() const { return m_hasColorAttribute; }
    bool hasTexCoordAttribute() const { return m_hasTexCoordAttribute; }
    // The standard slots this program reads, as GLStateCache vertex flags.
    unsigned getVertexAttribFlags() const;

    // Makes the program current (through GLStateCache).
    void use();
    // Uploads the standard matrices from the MatrixStack (or with the given
    // model-view); the program must be current.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // -1 when the program has no such active uniform.
    GLint getUniformLocation(const std::string& name);
    GLint getAttribLocation(const std::string& name) const;

    // Setters make the program current, then skip the GL call when the
    // location already holds the value. A location of -1 is ignored.
    void setUniform1i(GLint location, GLint value);
    void setUniform1f(GLint location, GLfloat value);
    void setUniform2f(GLint location, GLfloat x, GLfloat y);
    void setUniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
    void setUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void setUniform1fv(GLint location, const GLfloat* values, GLsizei count);
    void setUniform2fv(GLint location, const GLfloat* values, GLsizei count);
    void setUniform4fv(GLint location, const GLfloat* values, GLsizei count);
    void setUniformMatrix4fv(GLint location, const GLfloat* values, GLsizei count);

    void setUniform1i(const std::string& name, GLint value) { setUniform1i(getUniformLocation(name), value); }
    void setUniform1f(const std::string& name, GLfloat value) { setUniform1f(getUniformLocation(name), value); }
    void setUniform2f(const std::string& name, GLfloat x, GLfloat y) { setUniform2f(getUniformLocation(name), x, y); }
    void setUniform3f(const std::string& name, GLfloat x, GLfloat y, GLfloat z)
    {
        setUniform3f(getUniformLocation(name), x, y, z);
    }
    void setUniform4f(const std::string& name, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
    {
        setUniform4f(getUniformLocation(name), x, y, z, w);
    }
    void setUniform1fv(const std::string& name, const GLfloat* values, GLsizei count)
    {
        setUniform1fv(getUniformLocation(name), values, count);
    }
    void setUniform2fv(const std::string& name, const GLfloat* values, GLsizei count)
    {
        setUniform2fv(getUniformLocation(name), values, count);
    }
    void setUniform4fv(const std::string& name, const GLfloat* values, GLsizei count)
    {
        setUniform4fv(getUniformLocation(name), values, count);
    }
    void setUniformMatrix4fv(const std::string& name, const GLfloat* values, GLsizei count)
    {
        setUniformMatrix4fv(getUniformLocation(name), values, count);
    }

    // Standard uniform locations (-1 when absent).
    GLint getPMatrixLocation() const { return m_uniformPMatrix; }
    GLint getMVMatrixLocation() const { return m_uniformMVMatrix; }
    GLint getMVPMatrixLocation() const { return m_uniformMVPMatrix; }
    GLint getTextureLocation() const { return m_uniformTexture; }
    GLint getColorLocation() const { return m_uniformColor; }
    GLint getAlphaValueLocation() const { return m_uniformAlphaValue; }

private:
    bool build();
    GLuint compile(GLenum type, const std::string& source);
    void updateUniforms();
    // True when the cached bytes differ (and are now replaced).
    bool updateCache(GLint location, const void* data, std::size_t size);
    void deleteProgram();

    std::string m_vertexSource;
    std::string m_fragmentSource;
    std::string m_errorLog;
    GLuint m_program = 0;
    bool m_hasColorAttribute = false;
    bool m_hasTexCoordAttribute = false;
    GLint m_uniformPMatrix = -1;
    GLint m_uniformMVMatrix = -1;
    GLint m_uniformMVPMatrix = -1;
    GLint m_uniformTexture = -1;
    GLint m_uniformColor = -1;
    GLint m_uniformAlphaValue = -1;
    std::unordered_map<std::string, GLint> m_locations;
    std::unordered_map<GLint, std::vector<unsigned char>> m_uniformCache;
};

} // namespace engine
