#include "engine/actions/AnimationCache.h"

#include "engine/actions/Animation.h"

namespace engine {

namespace {
AnimationCache* g_cache = nullptr;
}

// Never destroyed on its own: frames may hold textures that must go before
// the GL context does, so the owner calls destroyInstance().
AnimationCache* AnimationCache::getInstance()
{
    if (!g_cache)
        g_cache = new AnimationCache();
    return g_cache;
}

void AnimationCache::destroyInstance()
{
    delete g_cache;
    g_cache = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation)
        return;
    m_animations[name] = animation;
}

void AnimationCache::removeAnimation(const std::string& name) { m_animations.erase(name); }

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAllAnimations() { m_animations.clear(); }

} // namespace engine
