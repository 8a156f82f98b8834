/*
 * Turns shapes into a growing list of coloured triangles, which draw() submits in one call. Dots,
 * segments and polygons all reduce to addTriangle(), with addCircle() supplying dots and round
 * segment ends, and polygon borders made of segments. The list survives drawing, so a caller that
 * rebuilds its shapes has to call clear() first or the new ones pile up on the old.
 */
#include "engine/scene/DrawNode.h"

#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/TriangleRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Out-of-range channels are clamped before scaling, then rounded: 0.5 becomes 128 and 1.5 becomes
// 255.
Color4B toBytes(const Color4F& c)
{
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}
} // namespace

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

bool DrawNode::init() { return Node::init(); }

void DrawNode::addTriangle(Point a, Point b, Point c, Color4B color)
{
    m_vertices.push_back({{a.x, a.y, 0}, color, {0, 0}});
    m_vertices.push_back({{b.x, b.y, 0}, color, {0, 0}});
    m_vertices.push_back({{c.x, c.y, 0}, color, {0, 0}});
}

// A fan of triangles around the centre, each sharing an edge point with the one before. A radius
// of 50 gives 32 sides. Below 0.125 the max() keeps the argument of acos within its domain, and
// the clamp then yields 8 sides.
void DrawNode::addCircle(Point centre, float radius, Color4B color)
{
    if (radius <= 0)
        return;
    // Enough sides that the edge stays within a quarter point of a circle.
    int sides = std::clamp(static_cast<int>(std::ceil(3.14159265f / std::acos(std::max(-1.0f, 1 - 0.25f / radius)))),
                           8, 128);
    Point previous = centre + Point(radius, 0);
    for (int i = 1; i <= sides; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(sides);
        Point next = centre + Point(std::cos(a) * radius, std::sin(a) * radius);
        addTriangle(centre, previous, next, color);
        previous = next;
    }
}

void DrawNode::drawDot(const Point& position, float radius, const Color4F& color)
{
    addCircle(position, radius, toBytes(color));
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color)
{
    if (radius <= 0)
        return;
    Color4B c = toBytes(color);
    Point along = (to - from).normalized();
    // A segment without length has no direction to build a normal from, so it becomes a single
    // dot.
    if (along == Point::ZERO) {
        addCircle(from, radius, c);
        return;
    }
    // Perpendicular to the segment and radius long. From (0, 0) to (10, 0) with radius 2 it is (0,
    // 2), so the body spans y from -2 to 2.
    Point normal(-along.y * radius, along.x * radius);
    addTriangle(from + normal, from - normal, to + normal, c);
    addTriangle(to + normal, from - normal, to - normal, c);
    addCircle(from, radius, c);
    addCircle(to, radius, c);
}

// The fill is a fan from the first vertex: four vertices give triangles 0-1-2 and 0-2-3. The
// modulo closes the border from the last vertex back to the first. With fewer than three vertices
// neither fill nor border is added.
void DrawNode::drawPolygon(const Point* vertices, unsigned count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!vertices || count < 3)
        return;
    Color4B fill = toBytes(fillColor);
    if (fill.a > 0)
        for (unsigned i = 1; i + 1 < count; ++i)
            addTriangle(vertices[0], vertices[i], vertices[i + 1], fill);
    if (borderWidth > 0 && borderColor.a > 0) {
        // The border's half-width each side of the outline.
        for (unsigned i = 0; i < count; ++i)
            drawSegment(vertices[i], vertices[(i + 1) % count], borderWidth / 2, borderColor);
    }
}

void DrawNode::clear() { m_vertices.clear(); }

void DrawNode::draw()
{
    if (m_vertices.empty())
        return;
    GLProgram* program = getShaderProgram();
    if (!program)
        program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionColor);
    TriangleRenderer::draw(TriangleRenderer::Mode::Triangles, m_vertices.data(), m_vertices.size(), program, nullptr,
                           m_blendFunc);
}

} // namespace engine
