/*
 * Builds and combines 2-D affine maps, returning a new value and leaving the original unchanged.
 * translate, scale and rotate put the new step before the existing map, so they work in its local
 * coordinates, whereas concat puts the other map after it.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect AffineTransform::apply(const Rect& r) const
{
    // All four corners are needed, as a rotation can make any of them the extreme. A 2 by 1
    // rectangle at the origin turned by 90 degrees spans x -1..0 and y 0..2.
    Point p[4] = {apply(Point{r.getMinX(), r.getMinY()}), apply(Point{r.getMaxX(), r.getMinY()}),
                  apply(Point{r.getMinX(), r.getMaxY()}), apply(Point{r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::translate(float x, float y) const
{
    // The offset passes through the existing map: after a scale of 2, translate(3, 0) moves tx by
    // 6.
    return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

AffineTransform AffineTransform::scale(float sx, float sy) const
{
    return make(a * sx, b * sx, c * sy, d * sy, tx, ty);
}

AffineTransform AffineTransform::rotate(float radians) const
{
    float s = std::sin(radians), co = std::cos(radians);
    return make(a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const
{
    return make(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty);
}

AffineTransform AffineTransform::invert() const
{
    float det = a * d - b * c;
    // A map that flattens the plane has no inverse; it is returned unchanged, which also avoids
    // dividing by zero.
    if (det == 0)
        return *this;
    float k = 1 / det;
    return make(k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty));
}

} // namespace engine
