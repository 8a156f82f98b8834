#include "engine/render/ShaderCache.h"

#include "engine/platform/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GLProgram.h"

namespace engine {

namespace {

std::unique_ptr<ShaderCache> g_instance;

struct BuiltinProgram {
    const char* key;
    const char* vertex;
    const char* fragment;
};

const BuiltinProgram kBuiltins[] = {
    {ShaderCache::kPositionTextureColor, shaders::kPositionTextureColorVert, shaders::kPositionTextureColorFrag},
    {ShaderCache::kPositionTexture, shaders::kPositionTextureVert, shaders::kPositionTextureFrag},
    {ShaderCache::kPositionColor, shaders::kPositionColorVert, shaders::kPositionColorFrag},
    {ShaderCache::kPositionUColor, shaders::kPositionUColorVert, shaders::kPositionUColorFrag},
    {ShaderCache::kPositionTextureColorAlphaTest, shaders::kPositionTextureColorVert,
     shaders::kPositionTextureColorAlphaTestFrag},
    {ShaderCache::kPositionTextureA8Color, shaders::kPositionTextureColorVert, shaders::kPositionTextureA8ColorFrag},
};

} // namespace

ShaderCache* ShaderCache::getInstance()
{
    if (!g_instance) {
        g_instance.reset(new ShaderCache());
        // Each program that fails has been logged; the others still serve.
        if (!g_instance->loadDefaultShaders())
            log("ShaderCache: some built-in programs are missing");
    }
    return g_instance.get();
}

void ShaderCache::destroyInstance() { g_instance.reset(); }

ShaderCache::ShaderCache() = default;

ShaderCache::~ShaderCache() = default;

bool ShaderCache::loadDefaultShaders()
{
    bool ok = true;
    for (const auto& builtin : kBuiltins) {
        GLProgram* program = GLProgram::createWithSources(builtin.vertex, builtin.fragment);
        if (!program) {
            log("ShaderCache: built-in program %s failed", builtin.key);
            ok = false;
            continue;
        }
        m_programs[builtin.key] = program;
    }
    return ok;
}

GLProgram* ShaderCache::getProgram(const std::string& key) const
{
    auto found = m_programs.find(key);
    return found == m_programs.end() ? nullptr : found->second.get();
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key)
{
    if (!program) {
        m_programs.erase(key);
        return;
    }
    m_programs[key] = program;
}

bool ShaderCache::reloadDefaultShaders()
{
    bool ok = true;
    for (auto& [key, program] : m_programs)
        if (!program->reload()) {
            log("ShaderCache: program %s failed to reload", key.c_str());
            ok = false;
        }
    return ok;
}

} // namespace engine
