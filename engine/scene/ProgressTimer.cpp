/*
 * Cuts a sprite's quad down to the part a percentage reveals and draws that part as triangles. The
 * shape is worked out in the picture's unit square (y up), and each point is then mapped to a
 * position and a texture coordinate by interpolating the sprite's own quad. Setters that change
 * the shape rebuild the vertex list at once, while colour changes only rewrite the colours in it.
 * Drawing relies on the list matching the current type and direction, because these decide how the
 * vertices are grouped into fans or strips.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/render/GLProgram.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TriangleRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {
constexpr int kCornerCount = 4;

// Where the lines a-b and c-d cross: a + s (b - a) = c + t (d - c).
bool lineIntersect(Point a, Point b, Point c, Point d, float& s, float& t)
{
    Point ab = b - a, cd = d - c;
    // The cross product of the two directions. Near zero the lines are parallel, and s and t are
    // left unwritten, so callers must test the result first.
    float denominator = cd.y * ab.x - cd.x * ab.y;
    if (std::fabs(denominator) < 1e-12f)
        return false;
    Point ca = a - c;
    s = (cd.x * ca.y - cd.y * ca.x) / denominator;
    t = (ab.x * ca.y - ab.y * ca.x) / denominator;
    return true;
}

Point clampUnit(Point p) { return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)}; }
} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    auto* timer = new ProgressTimer();
    if (timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

ProgressTimer::~ProgressTimer()
{
    if (m_sprite)
        m_sprite->release();
}

// The shape settings get their defaults before setSprite, which builds the first vertices from
// them. A null sprite is accepted: the timer then has no vertices and draws nothing.
bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    if (!Node::init())
        return false;
    m_percentage = 0;
    m_vertices.clear();
    setAnchorPoint(Point(0.5f, 0.5f));
    m_type = Type::Radial;
    m_reverseDirection = false;
    m_midpoint = Point(0.5f, 0.5f);
    m_barChangeRate = Point(1, 1);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (sprite == m_sprite)
        return;
    assignRetained(m_sprite, sprite);
    if (m_sprite)
        setContentSize(m_sprite->getContentSize());
    // Vertices of the old sprite are dropped first, because updateProgress returns without
    // touching the list when the new sprite is null.
    m_vertices.clear();
    updateProgress();
}

void ProgressTimer::setType(Type type)
{
    if (type == m_type)
        return;
    m_type = type;
    // Cleared before rebuilding because updateRadial can return early and keep the list; bar
    // vertices left in it would then be drawn as a fan.
    m_vertices.clear();
    updateProgress();
}

void ProgressTimer::setPercentage(float percentage)
{
    float clamped = std::clamp(percentage, 0.0f, 100.0f);
    // An unchanged percentage is skipped only if there are vertices already; an empty list gets
    // another attempt at building.
    if (clamped == m_percentage && !m_vertices.empty())
        return;
    m_percentage = clamped;
    updateProgress();
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    if (reverse == m_reverseDirection)
        return;
    m_reverseDirection = reverse;
    m_vertices.clear();
    updateProgress();
}

void ProgressTimer::setMidpoint(const Point& midpoint)
{
    m_midpoint = clampUnit(midpoint);
    updateProgress();
}

void ProgressTimer::setBarChangeRate(const Point& rate)
{
    m_barChangeRate = clampUnit(rate);
    updateProgress();
}

void ProgressTimer::setColor(const Color3B& color)
{
    // The sprite must take the colour before updateColor runs, since that copies the finished
    // vertex colour out of the sprite's quad, opacity premultiplication included.
    Node::setColor(color);
    if (m_sprite)
        m_sprite->setColor(color);
    updateColor();
}

void ProgressTimer::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    if (m_sprite)
        m_sprite->setOpacity(opacity);
    updateColor();
}

// While there is a sprite its own value is reported, so a colour set directly on the sprite shows
// up here too.
const Color3B& ProgressTimer::getColor() const { return m_sprite ? m_sprite->getColor() : Node::getColor(); }

std::uint8_t ProgressTimer::getOpacity() const { return m_sprite ? m_sprite->getOpacity() : Node::getOpacity(); }

// The picture's texture coordinate at a point of its unit square (y up).
Tex2F ProgressTimer::textureCoordFromAlphaPoint(Point alpha) const
{
    // The sprite's quad already includes its atlas position and flips, so interpolating between
    // two opposite corners carries both over. In a rotated frame the picture's x runs along v: the
    // point (0.25, 1) is looked up as (1, 0.25).
    const V3F_C4B_T2F_Quad& quad = m_sprite->getQuad();
    Point min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    Point max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated frame has its axes swapped in the texture.
    if (m_sprite->isTextureRectRotated())
        std::swap(alpha.x, alpha.y);
    return {min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y};
}

Vec3 ProgressTimer::vertexFromAlphaPoint(Point alpha) const
{
    // Positions come from the quad's corners, not from the content size, so the shown part of a
    // trimmed frame keeps its offset inside the untrimmed box.
    const V3F_C4B_T2F_Quad& quad = m_sprite->getQuad();
    Point min(quad.bl.vertices.x, quad.bl.vertices.y);
    Point max(quad.tr.vertices.x, quad.tr.vertices.y);
    return {min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y, 0};
}

V3F_C4B_T2F ProgressTimer::vertexAt(Point alpha) const
{
    return {vertexFromAlphaPoint(alpha), m_sprite->getQuad().tl.colors, textureCoordFromAlphaPoint(alpha)};
}

// Corners in sweep order: clockwise from the top right, or counter-clockwise
// from the top left when reversed.
Point ProgressTimer::boundaryTexCoord(int index) const
{
    static const Point clockwise[kCornerCount] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    static const Point counterClockwise[kCornerCount] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    return m_reverseDirection ? counterClockwise[index] : clockwise[index];
}

void ProgressTimer::updateColor()
{
    if (!m_sprite)
        return;
    Color4B color = m_sprite->getQuad().tl.colors;
    for (V3F_C4B_T2F& v : m_vertices)
        v.colors = color;
}

void ProgressTimer::updateProgress()
{
    if (!m_sprite)
        return;
    if (m_type == Type::Radial)
        updateRadial();
    else
        updateBar();
}

void ProgressTimer::updateRadial()
{
    float alpha = m_percentage / 100.0f;
    // The hand's end: 12 o'clock turned clockwise by the percentage (or
    // counter-clockwise when reversed).
    float angle = 2.0f * 3.14159265358979f * (m_reverseDirection ? alpha : 1.0f - alpha);
    Point topMid(m_midpoint.x, 1);
    Point hand = m_midpoint + (topMid - m_midpoint).rotated(angle);

    int index = 0;
    Point hit = topMid;
    // The two ends are set directly, because the hand points at 12 o'clock for both. 0% gives a
    // fan without area; 100% passes all four corners and closes at 12 o'clock.
    if (alpha <= 0) {
        index = 0;
    } else if (alpha >= 1) {
        index = kCornerCount;
    } else {
        float minT = FLT_MAX;
        // Edge i runs from corner i back to corner i - 1; the top edge is
        // split at 12 o'clock into edge 0 (after it) and edge 4 (before it).
        for (int i = 0; i <= kCornerCount; ++i) {
            Point a = boundaryTexCoord(i % kCornerCount);
            Point b = boundaryTexCoord((i + kCornerCount - 1) % kCornerCount);
            if (i == 0)
                b = topMid;
            else if (i == kCornerCount)
                a = topMid;
            float s = 0, t = 0;
            if (!lineIntersect(a, b, m_midpoint, hand, s, t))
                continue;
            // Edges 0 and 4 lie on the same line, y = 1, so only the range of s tells on which
            // side of 12 o'clock the hand crosses it. For the full sides the smallest t is enough:
            // from inside the square, the nearest line ahead is crossed on its side.
            if ((i == 0 || i == kCornerCount) && !(s >= 0 && s <= 1))
                continue;
            // A negative t lies behind the hand. At 25% about the centre the hand ends at (1,
            // 0.5): the right side, edge 1, gives t = 1 and the left side t = -1, so index is 1.
            if (t >= 0 && t < minT) {
                minT = t;
                index = i;
            }
        }
        // No edge was met, so the function leaves before the clear and the vertices stay as they
        // were.
        if (minT == FLT_MAX)
            return;
        hit = m_midpoint + (hand - m_midpoint) * minT;
    }

    // Fan: centre, 12 o'clock, the corners passed, the hand's end.
    m_vertices.clear();
    m_vertices.push_back(vertexAt(m_midpoint));
    m_vertices.push_back(vertexAt(topMid));
    // The index of the edge hit is also the number of corners passed. At 25% that is one, and the
    // fan is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5).
    for (int i = 0; i < index; ++i)
        m_vertices.push_back(vertexAt(boundaryTexCoord(i)));
    m_vertices.push_back(vertexAt(hit));
}

void ProgressTimer::updateBar()
{
    float alpha = m_percentage / 100.0f;
    // Half the bar's extent on each axis. With rate (1, 0) at 25% it is (0.125, 0.5): x follows
    // the percentage and y stays full.
    Point offset = Point((1 - m_barChangeRate.x) + alpha * m_barChangeRate.x,
                         (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y)
                   * 0.5f;
    Point min = m_midpoint - offset;
    Point max = m_midpoint + offset;
    // Slide the bar back inside the picture.
    if (min.x < 0) {
        max.x += -min.x;
        min.x = 0;
    }
    if (max.x > 1) {
        min.x -= max.x - 1;
        max.x = 1;
    }
    if (min.y < 0) {
        max.y += -min.y;
        min.y = 0;
    }
    if (max.y > 1) {
        min.y -= max.y - 1;
        max.y = 1;
    }
    m_vertices.clear();
    if (!m_reverseDirection) {
        // One strip: bl, tl, br, tr of the bar.
        m_vertices.push_back(vertexAt(Point(min.x, min.y)));
        m_vertices.push_back(vertexAt(Point(min.x, max.y)));
        m_vertices.push_back(vertexAt(Point(max.x, min.y)));
        m_vertices.push_back(vertexAt(Point(max.x, max.y)));
    } else {
        // Two strips: left of the bar and right of it.
        m_vertices.push_back(vertexAt(Point(0, 1)));
        m_vertices.push_back(vertexAt(Point(0, 0)));
        m_vertices.push_back(vertexAt(Point(min.x, 1)));
        m_vertices.push_back(vertexAt(Point(min.x, 0)));
        m_vertices.push_back(vertexAt(Point(max.x, 1)));
        m_vertices.push_back(vertexAt(Point(max.x, 0)));
        m_vertices.push_back(vertexAt(Point(1, 1)));
        m_vertices.push_back(vertexAt(Point(1, 0)));
    }
}

void ProgressTimer::draw()
{
    // Fewer than three vertices make no triangle; this also covers a list that was cleared and not
    // rebuilt.
    if (!m_sprite || m_vertices.size() < 3)
        return;
    // The sprite's colour may have been changed on the sprite itself.
    updateColor();
    GLProgram* program = getShaderProgram();
    if (!program)
        program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);
    BlendFunc blend = m_sprite->getBlendFunc();
    using Mode = TriangleRenderer::Mode;
    if (m_type == Type::Radial) {
        TriangleRenderer::draw(Mode::Fan, m_vertices.data(), m_vertices.size(), program, m_sprite->getTexture(),
                               blend);
    } else if (!m_reverseDirection) {
        TriangleRenderer::draw(Mode::Strip, m_vertices.data(), 4, program, m_sprite->getTexture(), blend);
    } else {
        TriangleRenderer::draw(Mode::Strip, m_vertices.data(), 4, program, m_sprite->getTexture(), blend);
        // The second strip is a separate call, because a single strip of eight would also fill the
        // gap between the two parts.
        TriangleRenderer::draw(Mode::Strip, m_vertices.data() + 4, 4, program, m_sprite->getTexture(), blend);
    }
}

} // namespace engine
