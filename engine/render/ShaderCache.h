#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class GLProgram;

// The built-in programs, plus programs the game adds under its own keys.
// Needs a current GL context when first used.
class ShaderCache {
public:
    // Built-in programs.
    static constexpr const char* kPositionTextureColor = "PositionTextureColor";
    static constexpr const char* kPositionTexture = "PositionTexture";
    static constexpr const char* kPositionColor = "PositionColor";
    static constexpr const char* kPositionUColor = "PositionUColor";
    static constexpr const char* kPositionTextureColorAlphaTest = "PositionTextureColorAlphaTest";
    static constexpr const char* kPositionTextureA8Color = "PositionTextureA8Color";

    static ShaderCache* getInstance();
    static void destroyInstance();

    // Null for an unknown key or a built-in program that does not compile;
    // built-in programs are compiled when first asked for.
    GLProgram* getProgram(const std::string& key);
    // Retains the program, replacing (and releasing) one under the same key;
    // null removes the key.
    void addProgram(GLProgram* program, const std::string& key);
    // Recompiles every program compiled so far in place (the same objects, new
    // GL handles) after the context was recreated; false when one failed.
    bool reloadDefaultShaders();

    ~ShaderCache();
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

private:
    ShaderCache();

    std::map<std::string, RefPtr<GLProgram>> m_programs;
    std::set<std::string> m_failedBuiltins;
};

} // namespace engine
