/*
 * Tracks a finger's start, previous and current design points, and converts them to view
 * coordinates through the Director when asked.
 */
#include "engine/input/Touch.h"

#include "engine/platform/Director.h"

namespace engine {

Touch::Touch(int id, const Point& location)
    : m_id(id), m_location(location), m_previousLocation(location), m_startLocation(location)
{
}

void Touch::moveTo(const Point& location)
{
    // Saved before the overwrite: moving from x 10 to x 15 must leave 10 here, giving a delta of
    // 5.
    m_previousLocation = m_location;
    m_location = location;
}

Point Touch::getLocationInView() const { return Director::getInstance()->convertToUI(m_location); }

Point Touch::getPreviousLocationInView() const { return Director::getInstance()->convertToUI(m_previousLocation); }

Point Touch::getStartLocationInView() const { return Director::getInstance()->convertToUI(m_startLocation); }

} // namespace engine
