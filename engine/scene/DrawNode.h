#pragma once

#include "engine/base/Color.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

// Shapes drawn in the node's space and kept until clear(): round dots,
// segments with round ends, and polygons with a fill and a border.
// Colours are straight (not premultiplied) unless the blend says otherwise.
class DrawNode : public Node {
public:
    [[nodiscard]] static DrawNode* create();
    [[nodiscard]] bool init() override;

    void drawDot(const Point& position, float radius, const Color4F& color);
    // radius is half the segment's width.
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color);
    // Convex polygons fill correctly; the border of borderWidth straddles the
    // outline (nothing is drawn for a width of 0 or a transparent colour).
    void drawPolygon(const Point* vertices, unsigned count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void clear();

    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

    // Triangles (three vertices each) kept for drawing.
    std::size_t getVertexCount() const { return m_vertices.size(); }

    void draw() override;

private:
    void addTriangle(Point a, Point b, Point c, Color4B color);
    void addCircle(Point centre, float radius, Color4B color);

    std::vector<V3F_C4B_T2F> m_vertices;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace engine
