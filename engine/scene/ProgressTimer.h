#pragma once

#include "engine/actions/PercentageTarget.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class Sprite;

// Shows part of a sprite's picture by a percentage (0..100): a radial sweep
// clockwise from 12 o'clock about the midpoint, or a bar growing from the
// midpoint along the axes the change rate names (midpoint (0, 0) with rate
// (1, 0) fills from the left). Reverse sweeps counter-clockwise; a reversed
// bar shows the part outside the bar. The sprite is drawn by the timer, not
// as a child: only its picture, colour and blend are used.
class ProgressTimer : public Node, public PercentageTarget {
public:
    enum class Type { Radial, Bar };

    [[nodiscard]] static ProgressTimer* create(Sprite* sprite);

    ProgressTimer() = default;
    ~ProgressTimer() override;
    [[nodiscard]] virtual bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return m_sprite; }
    // The content size becomes the sprite's.
    void setSprite(Sprite* sprite);

    Type getType() const { return m_type; }
    void setType(Type type);
    void setPercentage(float percentage) override;
    float getPercentage() const override { return m_percentage; }
    bool isReverseDirection() const { return m_reverseDirection; }
    void setReverseDirection(bool reverse);
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }
    // In the picture's unit square; clamped to it.
    const Point& getMidpoint() const { return m_midpoint; }
    void setMidpoint(const Point& midpoint);
    // Bars: how much each axis follows the percentage (1) or stays full (0).
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    void setBarChangeRate(const Point& rate);

    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;
    const Color3B& getColor() const;
    std::uint8_t getOpacity() const;

    // The vertices of the shown part (for tests): a fan (radial) or strips of
    // four (bar).
    const std::vector<V3F_C4B_T2F>& getVertexData() const { return m_vertices; }

    void draw() override;

private:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    Tex2F textureCoordFromAlphaPoint(Point alpha) const;
    Vec3 vertexFromAlphaPoint(Point alpha) const;
    V3F_C4B_T2F vertexAt(Point alpha) const;
    Point boundaryTexCoord(int index) const;

    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Radial;
    float m_percentage = 0;
    bool m_reverseDirection = false;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1, 1};
    std::vector<V3F_C4B_T2F> m_vertices;
};

} // namespace engine
