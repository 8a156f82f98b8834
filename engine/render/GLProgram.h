#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"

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
    static constexpr unsigned kVertexAttribPosition = 0;
    static constexpr unsigned kVertexAttribColor = 1;
    static constexpr unsigned kVertexAttribTexCoord = 2;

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

    unsigned getProgram() const { return m_program; }
    // The compiler's or linker's message of the last failure.
    const std::string& getErrorLog() const { return m_errorLog; }
    bool hasColorAttribute() const { return m_hasColorAttribute; }
    bool hasTexCoordAttribute() const { return m_hasTexCoordAttribute; }

    // What the fragment shader makes of the texture and the vertex colour,
    // for the built-in programs that drawing may reason about: an empty
    // texel then leaves the pixel as it was under alpha blending, and an
    // opaque one with an opaque colour replaces it.
    enum class Fragment {
        Custom,
        TextureTimesColor,     // colour * texture
        ColorWithTextureAlpha, // (colour.rgb, colour.a * texture.a)
    };
    Fragment getFragment() const { return m_fragment; }
    void setFragment(Fragment fragment) { m_fragment = fragment; }
    // The standard slots this program reads, as GLStateCache vertex flags.
    unsigned getVertexAttribFlags() const;

    // Makes the program current (through GLStateCache).
    void use();
    // Uploads the standard matrices from the MatrixStack (or with the given
    // model-view); the program must be current.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // -1 when the program has no such active uniform.
    int getUniformLocation(const std::string& name);
    int getAttribLocation(const std::string& name) const;

    // Setters make the program current, then skip the GL call when the
    // location already holds the value. A location of -1 is ignored.
    void setUniform1i(int location, int value);
    void setUniform1f(int location, float value);
    void setUniform2f(int location, float x, float y);
    void setUniform3f(int location, float x, float y, float z);
    void setUniform4f(int location, float x, float y, float z, float w);
    void setUniform1fv(int location, const float* values, int count);
    void setUniform2fv(int location, const float* values, int count);
    void setUniform4fv(int location, const float* values, int count);
    void setUniformMatrix4fv(int location, const float* values, int count);

    void setUniform1i(const std::string& name, int value) { setUniform1i(getUniformLocation(name), value); }
    void setUniform1f(const std::string& name, float value) { setUniform1f(getUniformLocation(name), value); }
    void setUniform2f(const std::string& name, float x, float y) { setUniform2f(getUniformLocation(name), x, y); }
    void setUniform3f(const std::string& name, float x, float y, float z)
    {
        setUniform3f(getUniformLocation(name), x, y, z);
    }
    void setUniform4f(const std::string& name, float x, float y, float z, float w)
    {
        setUniform4f(getUniformLocation(name), x, y, z, w);
    }
    void setUniform1fv(const std::string& name, const float* values, int count)
    {
        setUniform1fv(getUniformLocation(name), values, count);
    }
    void setUniform2fv(const std::string& name, const float* values, int count)
    {
        setUniform2fv(getUniformLocation(name), values, count);
    }
    void setUniform4fv(const std::string& name, const float* values, int count)
    {
        setUniform4fv(getUniformLocation(name), values, count);
    }
    void setUniformMatrix4fv(const std::string& name, const float* values, int count)
    {
        setUniformMatrix4fv(getUniformLocation(name), values, count);
    }

    // Standard uniform locations (-1 when absent).
    int getPMatrixLocation() const { return m_uniformPMatrix; }
    int getMVMatrixLocation() const { return m_uniformMVMatrix; }
    int getMVPMatrixLocation() const { return m_uniformMVPMatrix; }
    int getTextureLocation() const { return m_uniformTexture; }
    int getColorLocation() const { return m_uniformColor; }
    int getAlphaValueLocation() const { return m_uniformAlphaValue; }

private:
    bool build();
    unsigned compile(unsigned type, const std::string& source);
    void updateUniforms();
    // True when the cached bytes differ (and are now replaced).
    bool updateCache(int location, const void* data, std::size_t size);
    void deleteProgram();

    std::string m_vertexSource;
    std::string m_fragmentSource;
    std::string m_errorLog;
    unsigned m_program = 0;
    bool m_hasColorAttribute = false;
    bool m_hasTexCoordAttribute = false;
    Fragment m_fragment = Fragment::Custom;
    int m_uniformPMatrix = -1;
    int m_uniformMVMatrix = -1;
    int m_uniformMVPMatrix = -1;
    int m_uniformTexture = -1;
    int m_uniformColor = -1;
    int m_uniformAlphaValue = -1;
    std::unordered_map<std::string, int> m_locations;
    std::unordered_map<int, std::vector<unsigned char>> m_uniformCache;
};

} // namespace engine
