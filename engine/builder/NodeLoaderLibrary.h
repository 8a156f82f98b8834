#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>

namespace engine {

class NodeLoader;

// The loaders of a UI-builder reader, by node kind. The shared library knows
// every kind of README.md; a program may register more.
class NodeLoaderLibrary : public Ref {
public:
    static NodeLoaderLibrary* getInstance();
    static void destroyInstance();
    // An empty library, or one with the standard kinds.
    [[nodiscard]] static NodeLoaderLibrary* create(bool withStandardKinds = true);

    [[nodiscard]] bool init(bool withStandardKinds);
    void registerNodeLoader(const std::string& kind, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& kind);
    // Null for an unknown kind.
    NodeLoader* getNodeLoader(const std::string& kind) const;

private:
    std::map<std::string, RefPtr<NodeLoader>> m_loaders;
};

} // namespace engine
