/*
 * Takes the target out of its parent in a single update, passing on the stored clean-up choice.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    auto* action = new RemoveSelf();
    return autoreleaseIfInit(action, action->init(isNeedCleanUp));
}

bool RemoveSelf::init(bool isNeedCleanUp)
{
    m_cleanup = isNeedCleanUp;
    return true;
}

void RemoveSelf::update(float)
{
    // A target that has already been detached from the action is skipped, so nothing is removed
    // then.
    if (m_target)
        m_target->removeFromParentAndCleanup(m_cleanup);
}

RemoveSelf* RemoveSelf::copy() const
{
    auto* action = new RemoveSelf();
    return copyIfInit(action, action->init(m_cleanup));
}

} // namespace engine
