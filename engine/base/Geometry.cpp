/*
 * Prints the geometry types as text; the rectangle reuses the other two forms, so Rect(1, 2, 3, 4)
 * reads "3 x 4 at (1, 2)".
 */
#include "engine/base/Geometry.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& stream, const Point& point)
{
    return stream << "(" << point.x << ", " << point.y << ")";
}

std::ostream& operator<<(std::ostream& stream, const Size& size)
{
    return stream << size.width << " x " << size.height;
}

std::ostream& operator<<(std::ostream& stream, const Rect& rect)
{
    return stream << rect.size << " at " << rect.origin;
}

} // namespace engine
