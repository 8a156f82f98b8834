/*
 * Hands out shared GL programs by key and compiles the built-in ones on demand. getProgram() looks
 * in m_programs first, then in the kBuiltins table, and stores what it compiles, so later requests
 * return the same object. Built-in keys that fail are remembered in m_failedBuiltins and answered
 * with null from then on.
 */
#include "engine/render/ShaderCache.h"

#include "engine/platform/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GLProgram.h"

namespace engine {

namespace {

// Emptied by destroyInstance(); the next getInstance() starts over with no programs and no
// remembered failures.
std::unique_ptr<ShaderCache> g_instance;

struct BuiltinProgram {
    const char* key;
    const char* vertex;
    const char* fragment;
    // Table rows that leave this out, such as kPositionTexture, count as Custom.
    GLProgram::Fragment kind = GLProgram::Fragment::Custom;
};

const BuiltinProgram kBuiltins[] = {
    {ShaderCache::kPositionTextureColor, shaders::kPositionTextureColorVert, shaders::kPositionTextureColorFrag,
     GLProgram::Fragment::TextureTimesColor},
    {ShaderCache::kPositionTexture, shaders::kPositionTextureVert, shaders::kPositionTextureFrag},
    {ShaderCache::kPositionColor, shaders::kPositionColorVert, shaders::kPositionColorFrag},
    {ShaderCache::kPositionUColor, shaders::kPositionUColorVert, shaders::kPositionUColorFrag},
    {ShaderCache::kPositionTextureColorAlphaTest, shaders::kPositionTextureColorVert,
     shaders::kPositionTextureColorAlphaTestFrag},
    {ShaderCache::kPositionTextureA8Color, shaders::kPositionTextureColorVert, shaders::kPositionTextureA8ColorFrag,
     GLProgram::Fragment::ColorWithTextureAlpha},
};

} // namespace

ShaderCache* ShaderCache::getInstance()
{
    if (!g_instance)
        g_instance.reset(new ShaderCache());
    return g_instance.get();
}

void ShaderCache::destroyInstance() { g_instance.reset(); }

ShaderCache::ShaderCache() = default;

ShaderCache::~ShaderCache() = default;

GLProgram* ShaderCache::getProgram(const std::string& key)
{
    auto found = m_programs.find(key);
    // Since the map is searched first, a program added under a built-in key takes the place of the
    // built-in one, even one that failed to compile.
    if (found != m_programs.end())
        return found->second.get();
    // A built-in program is compiled when first asked for: the driver keeps
    // about 2 MB for each, and a run uses only some of them.
    for (const auto& builtin : kBuiltins) {
        if (key != builtin.key)
            continue;
        if (m_failedBuiltins.count(key))
            return nullptr;
        GLProgram* program = GLProgram::createWithSources(builtin.vertex, builtin.fragment);
        if (!program) {
            // Logged once; asking again would compile again every frame.
            log("ShaderCache: built-in program %s failed", builtin.key);
            m_failedBuiltins.insert(key);
            return nullptr;
        }
        program->setFragment(builtin.kind);
        m_programs[key] = program;
        return program;
    }
    return nullptr;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key)
{
    // Removing a built-in key does not disable it: the next getProgram() compiles it again.
    if (!program) {
        m_programs.erase(key);
        return;
    }
    m_programs[key] = program;
}

bool ShaderCache::reloadDefaultShaders()
{
    bool ok = true;
    // A failure does not stop the loop, so the remaining programs are still restored. The failed
    // one stays in the map under its key.
    for (auto& [key, program] : m_programs)
        if (!program->reload()) {
            log("ShaderCache: program %s failed to reload", key.c_str());
            ok = false;
        }
    return ok;
}

} // namespace engine
