#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <memory>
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

    // Loads the built-in programs on first use.
    static ShaderCache* getInstance();
    static void destroyInstance();

    // Null for an unknown key.
    GLProgram* getProgram(const std::string& key) const;
    // Retains the program, replacing (and releasing) one under the same key;
    // null removes the key.
    void addProgram(GLProgram* program, const std::string& key);
    // Recompiles every cached program in place (the same objects, new GL
    // handles) after the context was recreated; false when one failed.
    bool reloadDefaultShaders();

    ~ShaderCache();
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

private:
    ShaderCache();
    [[nodiscard]] bool loadDefaultShaders();

    std::map<std::string, RefPtr<GLProgram>> m_programs;
};

} // namespace engine
