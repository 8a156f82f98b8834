/*
 * Sets a stored position in a single update, with no start state to record.
 */
#include "engine/actions/Place.h"

#include "engine/actions/ActionCreate.h"
#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Point& position)
{
    auto* action = new Place();
    return autoreleaseIfInit(action, action->init(position));
}

bool Place::init(const Point& position)
{
    m_position = position;
    return true;
}

// The time is ignored: whatever t arrives, the target gets the same position, so repeated calls
// change nothing more.
void Place::update(float)
{
    if (m_target)
        m_target->setPosition(m_position);
}

Place* Place::copy() const
{
    auto* action = new Place();
    return copyIfInit(action, action->init(m_position));
}

} // namespace engine
