/*
 * Maps node kind names to loaders it holds references to, and keeps one shared library that is
 * built on first use. Lookup is by the exact kind string, so registering a kind again replaces its
 * loader, the standard ones included.
 */
#include "engine/builder/NodeLoaderLibrary.h"

#include "engine/builder/NodeLoaders.h"

namespace engine {

namespace {
// Returns the pointer by reference so that getInstance and destroyInstance can both assign it.
NodeLoaderLibrary*& shared()
{
    static NodeLoaderLibrary* library = nullptr;
    return library;
}
} // namespace

NodeLoaderLibrary* NodeLoaderLibrary::getInstance()
{
    if (!shared()) {
        // The reference from new is kept here and given back by destroyInstance.
        shared() = new NodeLoaderLibrary();
        (void)shared()->init(true); // only fills the table: cannot fail
    }
    return shared();
}

void NodeLoaderLibrary::destroyInstance()
{
    if (shared())
        shared()->release();
    // Cleared so that the next getInstance builds a fresh library, without loaders registered on
    // the old one.
    shared() = nullptr;
}

NodeLoaderLibrary* NodeLoaderLibrary::create(bool withStandardKinds)
{
    return createAutoreleased<NodeLoaderLibrary>(withStandardKinds);
}

bool NodeLoaderLibrary::init(bool withStandardKinds)
{
    m_loaders.clear();
    if (!withStandardKinds)
        return true;
    registerNodeLoader("Node", PlainNodeLoader::create());
    registerNodeLoader("Layer", LayerLoader::create());
    registerNodeLoader("LayerColor", LayerColorLoader::create());
    registerNodeLoader("Sprite", SpriteLoader::create());
    registerNodeLoader("LabelTTF", LabelTTFLoader::create());
    registerNodeLoader("Menu", MenuLoader::create());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::create());
    registerNodeLoader("ControlButton", ControlButtonLoader::create());
    registerNodeLoader("ParticleSystem", ParticleSystemLoader::create());
    return true;
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& kind, NodeLoader* loader)
{
    // A null loader is ignored, and one already registered for the kind stays.
    if (loader)
        m_loaders[kind] = loader;
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& kind) { m_loaders.erase(kind); }

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& kind) const
{
    auto found = m_loaders.find(kind);
    // The pointer is borrowed: the map's reference goes when the kind is unregistered or replaced.
    return found == m_loaders.end() ? nullptr : found->second.get();
}

} // namespace engine
