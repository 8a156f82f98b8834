/*
 * Sizes the node to the director's window during init, so the director must know that size
 * beforehand.
 */
#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"

namespace engine {

bool Scene::init()
{
    if (!Node::init())
        return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
