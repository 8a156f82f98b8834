/*
 * Checks how shader programs are built, how failures are reported, how uniforms reach GL and how
 * programs are kept by key. A failure is watched from two sides: the null or zero program the
 * caller gets, and the log lines that a sink collects in the fixture. Values set through the
 * engine are read back from GL itself, which tells a real upload from one answered by the engine's
 * uniform cache.
 */
#include "RenderTestSupport.h"

#include "engine/platform/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"

#include <fstream>

using namespace engine;

namespace {

class GLProgramTest : public rendertest::RenderTest {
protected:
    void TearDown() override
    {
        // The sink captures this fixture, so it must be gone before the object is destroyed.
        // Taking it out first also keeps lines logged by the base teardown out of m_log.
        setLogSink(nullptr);
        RenderTest::TearDown();
    }
    void captureLog()
    {
        // Lines are appended and earlier ones stay, so a caller that wants only new lines must
        // clear m_log itself.
        setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    bool logMentions(const std::string& text) const
    {
        // A match anywhere in a line counts, so callers can leave out prefixes and compiler
        // details.
        for (const auto& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> m_log;
};

const char* const kFragment = "void main() { gl_FragColor = vec4(1.0); }";

TEST_F(GLProgramTest, BrokenShadersAreReportedAndGiveNoProgram)
{
    // The logged text names the stage that must fail, so a case that breaks at another stage does
    // not pass.
    struct Case {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* logged;
    } cases[] = {
        {"vertex", "attribute vec4 a_position; void main() { gl_Position = a_position * ; }", kFragment,
         "vertex shader failed to compile"},
        {"fragment", shaders::kPositionUColorVert, "void main() { gl_FragColor = undefinedThing; }",
         "fragment shader failed to compile"},
        // Compiles alone, but the fragment shader reads a varying nobody writes.
        {"link", shaders::kPositionUColorVert,
         "varying vec4 v_missing; void main() { gl_FragColor = v_missing; }", "link failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message from an earlier case could satisfy the check for this one.
        m_log.clear();
        captureLog();
        EXPECT_EQ(GLProgram::createWithSources(c.vertex, c.fragment), nullptr);
        EXPECT_TRUE(logMentions(c.logged));

        // The same sources again on an object that outlives the failure: the factory returns only
        // null, while here the error log and the zero program name can be read.
        GLProgram program;
        EXPECT_FALSE(program.initWithSources(c.vertex, c.fragment));
        EXPECT_FALSE(program.getErrorLog().empty());
        EXPECT_EQ(program.getProgram(), 0u);
    }
    // A failed compile or link is not a GL error by itself, so an error here would come from a
    // wrong call, such as using the failed program.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLProgramTest, BuiltinProgramsUseTheStandardSlotsAndUniforms)
{
    // Each flag states whether the program must have the input or must lack it; both directions
    // are checked.
    struct Case {
        const char* key;
        bool color, texCoord, texture, uColor, alphaValue;
    } cases[] = {
        {ShaderCache::kPositionTextureColor, true, true, true, false, false},
        {ShaderCache::kPositionTexture, false, true, true, false, false},
        {ShaderCache::kPositionColor, true, false, false, false, false},
        {ShaderCache::kPositionUColor, false, false, false, true, false},
        {ShaderCache::kPositionTextureColorAlphaTest, true, true, true, false, true},
        {ShaderCache::kPositionTextureA8Color, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        GLProgram* program = ShaderCache::getInstance()->getProgram(c.key);
        ASSERT_NE(program, nullptr);
        ASSERT_NE(program->getProgram(), 0u);
        // Position, colour and texture coordinate sit in slots 0, 1 and 2 in each of these
        // programs, so vertex pointers set for one also fit the others.
        EXPECT_EQ(program->getAttribLocation("a_position"), 0);
        EXPECT_EQ(program->hasColorAttribute(), c.color);
        if (c.color) {
            EXPECT_EQ(program->getAttribLocation("a_color"), 1);
        }
        EXPECT_EQ(program->hasTexCoordAttribute(), c.texCoord);
        if (c.texCoord) {
            EXPECT_EQ(program->getAttribLocation("a_texCoord"), 2);
        }
        EXPECT_GE(program->getMVPMatrixLocation(), 0);
        // Location 0 is valid and -1 means absent, hence the comparison with >= 0 instead of a
        // test for non-zero.
        EXPECT_EQ(program->getTextureLocation() >= 0, c.texture);
        EXPECT_EQ(program->getColorLocation() >= 0, c.uColor);
        EXPECT_EQ(program->getAlphaValueLocation() >= 0, c.alphaValue);
    }
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("no such program"), nullptr);
}

TEST_F(GLProgramTest, UniformsSetByNameReachGLAndRepeatsAreSkipped)
{
    // Every uniform takes part in the output, because GL may drop unused ones and then give -1 as
    // their location. Reading weights[3] keeps the array active up to its last element.
    const char* fragment = R"(
uniform vec2 pixelSize;
uniform float weights[4];
uniform int radius;
void main() { gl_FragColor = vec4(pixelSize, weights[0] + weights[3], float(radius)); }
)";
    RefPtr<GLProgram> program(GLProgram::createWithSources(shaders::kPositionUColorVert, fragment));
    ASSERT_TRUE(program);
    // Powers of two are exact in binary floating point, so the values read back can't differ by
    // rounding.
    const float weights[4] = {0.5f, 0.25f, 0.125f, 0.0625f};
    program->setUniform2f("pixelSize", 0.25f, 0.5f);
    program->setUniform1fv("weights", weights, 4);
    program->setUniform1i("radius", 3);

    GLint location = program->getUniformLocation("pixelSize");
    ASSERT_GE(location, 0);
    // GL writes as many floats as the uniform has: two for the vec2, one for an array element.
    GLfloat got[4] = {};
    glGetUniformfv(program->getProgram(), location, got);
    EXPECT_FLOAT_EQ(got[0], 0.25f);
    EXPECT_FLOAT_EQ(got[1], 0.5f);
    // The last element shows that the whole array was uploaded and not just its start.
    glGetUniformfv(program->getProgram(), program->getUniformLocation("weights[3]"), got);
    EXPECT_FLOAT_EQ(got[0], 0.0625f);
    GLint radius = 0;
    glGetUniformiv(program->getProgram(), program->getUniformLocation("radius"), &radius);
    EXPECT_EQ(radius, 3);

    // The cache answers a repeated value without GL: a change made behind
    // its back survives the repeat, a new value overrides it.
    glUniform2f(location, 9, 9);
    // The same pair was set by name above, so the setters by name and by location must share one
    // remembered value for GL to keep its 9.
    program->setUniform2f(location, 0.25f, 0.5f);
    glGetUniformfv(program->getProgram(), location, got);
    EXPECT_FLOAT_EQ(got[0], 9);
    program->setUniform2f(location, 1, 2);
    glGetUniformfv(program->getProgram(), location, got);
    EXPECT_FLOAT_EQ(got[0], 1);

    // An unknown name gives -1, a location at which GL silently ignores writes.
    EXPECT_EQ(program->getUniformLocation("notThere"), -1);
    program->setUniform1f("notThere", 1); // ignored
}

TEST_F(GLProgramTest, ProgramsLoadFromFilesAndAreKeptByKey)
{
    std::string dir = rendertest::tempDir("program");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir + "flat.vsh") << shaders::kPositionUColorVert;
    // GLSL accepts a #version line only ahead of all other code, so this source compiles only if
    // that still holds for the text that reaches the compiler.
    std::ofstream(dir + "flat.fsh") << "#version 100\nuniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n";

    GLProgram* program = GLProgram::createWithFiles(dir + "flat.vsh", dir + "flat.fsh");
    ASSERT_NE(program, nullptr);
    EXPECT_GE(program->getColorLocation(), 0);
    ShaderCache::getInstance()->addProgram(program, "test.flat");
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("test.flat"), program);
    ShaderCache::getInstance()->addProgram(nullptr, "test.flat");
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("test.flat"), nullptr);

    // Capturing starts only now, so the match must come from the load that fails.
    captureLog();
    EXPECT_EQ(GLProgram::createWithFiles(dir + "missing.vsh", dir + "flat.fsh"), nullptr);
    EXPECT_TRUE(logMentions("missing.vsh"));
}

} // namespace
