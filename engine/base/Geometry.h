/*
 * Value types for 2D float arithmetic: a vector, an extent, and a rectangle made of one of each.
 * Operators return new values, except the compound assignments, which change their left side. The
 * rectangle derives its edges from origin and size on each call, and its containment, overlap,
 * union and intersection functions work on those edges. They expect a width and height of zero or
 * more, since a negative one puts the max edge before the min edge.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>

namespace engine {

// A point or a vector in design points.
struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(Point o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(Point o) { x -= o.x; y -= o.y; return *this; }
    Point& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Point&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Orders vectors the same way as length() but without the square root.
    float lengthSquared() const { return x * x + y * y; }
    float distance(Point o) const { return (*this - o).length(); }
    float dot(Point o) const { return x * o.x + y * o.y; }
    float cross(Point o) const { return x * o.y - y * o.x; }
    // A zero vector has no direction and comes back as zero, which avoids a division by zero; (3,
    // 4) has length 5 and gives (0.6, 0.8).
    Point normalized() const { float l = length(); return l > 0 ? *this / l : Point{}; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    // Counter-clockwise about the origin with y up: (1, 0) turned by half pi gives about (0, 1).
    Point rotated(float radians) const
    {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped: 0 gives a, 1 gives b, and values outside that range continue along the
    // line.
    static Point lerp(Point a, Point b, float t) { return a + (b - a) * t; }
    // Tests each axis on its own, so the tolerance is a square around the point and not a circle.
    bool fuzzyEquals(Point o, float variance) const
    {
        return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
    }

    // Defined after the struct, because a constexpr object of this type needs the type to be
    // complete.
    static const Point ZERO;
};
inline constexpr Point Point::ZERO{0, 0};

inline constexpr Point operator*(float s, Point p) { return p * s; }

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr Size operator+(Size o) const { return {width + o.width, height + o.height}; }
    constexpr Size operator-(Size o) const { return {width - o.width, height - o.height}; }
    constexpr bool operator==(const Size&) const = default;

    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges included.
    bool containsPoint(Point p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rules out the four ways of lying apart. The comparisons are strict, so rectangles that share
    // just an edge or a corner do intersect.
    bool intersectsRect(const Rect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY()
                 || r.getMaxY() < getMinY());
    }
    // An empty rectangle still counts through its origin: ZERO united with (10, 10, 5, 5) gives
    // (0, 0, 15, 15).
    Rect unionWithRect(const Rect& r) const
    {
        float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    Rect intersection(const Rect& r) const
    {
        float minX = std::max(getMinX(), r.getMinX()), minY = std::max(getMinY(), r.getMinY());
        float maxX = std::min(getMaxX(), r.getMaxX()), maxY = std::min(getMaxY(), r.getMaxY());
        // Touching rectangles pass this test and give a flat result: (0, 0, 2, 2) with (2, 0, 2,
        // 2) yields (2, 0, 0, 2).
        if (maxX < minX || maxY < minY)
            return {};
        return {minX, minY, maxX - minX, maxY - minY};
    }

    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

inline constexpr float degreesToRadians(float degrees) { return degrees * 0.01745329252f; }
inline constexpr float radiansToDegrees(float radians) { return radians * 57.29577951f; }

// Readable values in logs and test failures.
std::ostream& operator<<(std::ostream& stream, const Point& point);
std::ostream& operator<<(std::ostream& stream, const Size& size);
std::ostream& operator<<(std::ostream& stream, const Rect& rect);

} // namespace engine
