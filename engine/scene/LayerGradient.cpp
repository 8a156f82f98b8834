/*
 * Computes a colour for each corner of a layer by projecting the corner on a direction vector and
 * mixing the start and end colours by the result. The initialisers store the end colour, both
 * opacities and the vector, then hand the start colour to the base layer, which keeps it as the
 * node's ordinary colour. The setters here store one value and have updateColor() rewrite all four
 * corners from the displayed colour and opacity.
 */
#include "engine/scene/LayerGradient.h"

#include <cmath>

namespace engine {

LayerGradient* LayerGradient::create() { return createAutoreleased<LayerGradient>(); }

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return create(start, end, Point(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Point& vector)
{
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, vector)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Point(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Point& vector)
{
    // The gradient's own fields are filled before the base initialiser runs, so a colour update
    // made from there would already read the new values.
    m_endColor = Color3B{end.r, end.g, end.b};
    m_startOpacity = start.a;
    m_endOpacity = end.a;
    m_alongVector = vector;
    m_compressedInterpolation = true;
    // The layer's own opacity scales both ends.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setStartColor(const Color3B& color) { setColor(color); }

void LayerGradient::setEndColor(const Color3B& color)
{
    m_endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(std::uint8_t opacity)
{
    m_startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(std::uint8_t opacity)
{
    m_endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Point& vector)
{
    m_alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed)
{
    m_compressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor()
{
    float h = m_alongVector.length();
    // A zero vector has no direction and would divide by zero below, so the corners keep the
    // colours they had.
    if (h == 0)
        return;
    float c = std::sqrt(2.0f);
    Point u = m_alongVector / h;
    // Stretch the direction so the corners reach the end colours.
    if (m_compressedInterpolation) {
        // For (1, -1), u is (0.707, -0.707) and scale * c is 1, so the corners get t = 0, 0.5, 0.5
        // and 1. For (0, -1), u grows to (0, -1.414), which puts the top at t = 0 and the bottom
        // at 1; unscaled they would get about 0.15 and 0.85.
        float scale = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (scale * c);
    }
    float opacity = m_displayedOpacity / 255.0f;
    Color4F start(m_displayedColor, m_startOpacity / 255.0f * opacity);
    Color4F end(m_endColor, m_endOpacity / 255.0f * opacity);
    auto mix = [&](float t) {
        // t = 0 is the start colour, 1 the end colour.
        return Color4F(start.r + (end.r - start.r) * t, start.g + (end.g - start.g) * t,
                       start.b + (end.b - start.b) * t, start.a + (end.a - start.a) * t);
    };
    // Corner k at (-1|1, -1|1) from the centre; projected on u over 2c.
    auto along = [&](float x, float y) { return (c + u.x * x + u.y * y) / (2.0f * c); };
    m_squareColors[0] = mix(along(-1, -1)); // bottom-left
    m_squareColors[1] = mix(along(1, -1));  // bottom-right
    m_squareColors[2] = mix(along(-1, 1));  // top-left
    m_squareColors[3] = mix(along(1, 1));   // top-right
}

} // namespace engine
