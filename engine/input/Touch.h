#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger on the screen, in design points (origin bottom-left).
class Touch : public Ref {
public:
    explicit Touch(int id, const Point& location);

    int getId() const { return m_id; }
    Point getLocation() const { return m_location; }
    Point getPreviousLocation() const { return m_previousLocation; }
    Point getStartLocation() const { return m_startLocation; }
    // Movement since the previous location.
    Point getDelta() const { return m_location - m_previousLocation; }
    // The same points in view coordinates (origin top-left).
    Point getLocationInView() const;
    Point getPreviousLocationInView() const;
    Point getStartLocationInView() const;

    // The finger moved: the current location becomes the previous one.
    void moveTo(const Point& location);

private:
    int m_id;
    Point m_location;
    Point m_previousLocation;
    Point m_startLocation;
};

} // namespace engine
